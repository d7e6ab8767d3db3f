#pragma once

#include <QImage>

namespace kestrion {

class ResourceLocator;

// The twelve piece pictures in one 240 x 80 image with an alpha channel: 40 x 40 tiles,
// black pieces in row 0 and white pieces in row 1, the columns pawn, bishop, knight, rook,
// queen, king (the layout of the skin's "ChessPieces.gif").
class ChessSet {
public:
    static constexpr int TILE_SIZE = 40;
    static constexpr int WIDTH = 6 * TILE_SIZE;
    static constexpr int HEIGHT = 2 * TILE_SIZE;

    // Draws the picture found at the locator into the image. Throws VelResourcesException
    // "GUI file load failed" when it cannot be read or is no picture.
    explicit ChessSet(const ResourceLocator& picture);

    // The tile of a piece code (Board's PIECE_* bits; an unknown code gives the pawn's
    // column) and owner (OWNER_BLACK gives row 0, anything else the white row).
    QImage getPieceImage(int piece, int owner) const;

    const QImage& getImage() const { return image_; }

private:
    QImage image_;
};

}  // namespace kestrion
