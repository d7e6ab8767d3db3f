#include "clients/desktop/gui/board/ChessSet.h"

#include <QByteArray>
#include <QPainter>

#include "game/board/Board.h"
#include "lib/controller/VelResources.h"
#include "lib/controller/VelResourcesException.h"

namespace kestrion {

namespace {

int columnOfPiece(int piece) {
    switch (piece) {
        case PIECE_BISHOP:
            return 1;
        case PIECE_KNIGHT:
            return 2;
        case PIECE_ROOK:
            return 3;
        case PIECE_QUEEN:
            return 4;
        case PIECE_KING:
            return 5;
        default:
            return 0;  // the pawn, and whatever else a board might hold
    }
}

}  // namespace

ChessSet::ChessSet(const ResourceLocator& picture)
    : image_(WIDTH, HEIGHT, QImage::Format_ARGB32_Premultiplied) {
    const std::string bytes = picture.readBytes();
    QImage loaded;
    if (!loaded.loadFromData(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())))) {
        throw VelResourcesException("GUI file load failed");
    }
    // The picture is drawn into a transparent image of the fixed size, so a picture of
    // another size still gives tiles at the expected places.
    image_.fill(Qt::transparent);
    QPainter painter(&image_);
    painter.drawImage(0, 0, loaded);
}

QImage ChessSet::getPieceImage(int piece, int owner) const {
    const int row = owner == OWNER_BLACK ? 0 : 1;
    return image_.copy(columnOfPiece(piece) * TILE_SIZE, row * TILE_SIZE, TILE_SIZE, TILE_SIZE);
}

}  // namespace kestrion
