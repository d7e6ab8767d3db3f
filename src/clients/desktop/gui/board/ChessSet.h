#pragma once

#include <QByteArray>
#include <QImage>
#include <array>
#include <functional>
#include <string>

namespace kestrion {

class ResourceLocator;

// The twelve piece pictures. The skin's "ChessPieces.gif" is one 240 x 80 image with an
// alpha channel: 40 x 40 tiles, black pieces in row 0 and white pieces in row 1, the columns
// pawn, bishop, knight, rook, queen, king. Beside it the skin may hold the same pieces as
// drawings ("pieces/wk.svg", "pieces/bp.svg", ...), which stay sharp at any size; the
// picture is what the board falls back on when they cannot be read.
//
// Other sets, drawn for this program (tools/piece-sets/make.py), are the same twelve drawings
// below "sets/NAME/" of the skin; the set "default" is the skin's own "pieces/".
class ChessSet {
public:
    static constexpr const char* DEFAULT_SET = "default";
    // The sets the program ships, the default first, with the translation keys of their names.
    struct SetName {
        const char* name;
        const char* key;
    };
    static constexpr SetName SET_NAMES[] = {{"default", "Preferences.PieceSet.Default"},
                                            {"geometric", "Preferences.PieceSet.Geometric"},
                                            {"tokens", "Preferences.PieceSet.Tokens"}};

    static constexpr int TILE_SIZE = 40;
    static constexpr int WIDTH = 6 * TILE_SIZE;
    static constexpr int HEIGHT = 2 * TILE_SIZE;
    static constexpr const char* PICTURE_NAME = "ChessPieces.gif";

    // Finds a skin file by its name below the skin ("pieces/wk.svg"); throws
    // VelResourcesException when there is none.
    using SkinLookup = std::function<ResourceLocator(const std::string& name)>;

    // Draws the picture found at the locator into the image; no drawings. Throws
    // VelResourcesException "GUI file load failed" when it cannot be read or is no picture.
    explicit ChessSet(const ResourceLocator& picture);

    // The picture of the skin (its errors as above) and, when all twelve can be read, the
    // drawings; a missing or broken drawing leaves the whole set to the picture, so that
    // the pieces never mix two styles.
    static ChessSet load(const SkinLookup& lookup, const std::string& setName = DEFAULT_SET);

    // The skin file name of a piece's drawing: "pieces/" (or "sets/NAME/" for another set)
    // + w or b + p, b, n, r, q or k.
    static std::string getDrawingName(int piece, int owner,
                                      const std::string& setName = DEFAULT_SET);

    // The tile of a piece code (Board's PIECE_* bits; an unknown code gives the pawn's
    // column) and owner (OWNER_BLACK gives row 0, anything else the white row).
    QImage getPieceImage(int piece, int owner) const;

    // The piece at size x size pixels on a transparent background: the drawing rendered at
    // that size, or else the tile scaled smoothly.
    QImage getPieceImage(int piece, int owner, int size) const;

    // Whether the pieces come from the drawings.
    bool hasDrawings() const { return hasDrawings_; }
    // The set asked for when it was loaded.
    const std::string& getSetName() const { return setName_; }

    const QImage& getImage() const { return image_; }

private:
    QImage image_;
    bool hasDrawings_ = false;
    std::string setName_ = DEFAULT_SET;
    // The SVG texts, black pieces first, in the picture's column order.
    std::array<QByteArray, 12> drawings_;
};

}  // namespace kestrion
