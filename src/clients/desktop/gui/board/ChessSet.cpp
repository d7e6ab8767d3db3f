#include "clients/desktop/gui/board/ChessSet.h"

#include <QPainter>
#include <QSvgRenderer>
#include <optional>

#include "framework/controller/VelResources.h"
#include "framework/controller/VelResourcesException.h"
#include "model/board/Board.h"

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

std::size_t indexOfPiece(int piece, int owner) {
    return static_cast<std::size_t>((owner == OWNER_BLACK ? 0 : 6) + columnOfPiece(piece));
}

constexpr int PIECES_IN_COLUMN_ORDER[] = {PIECE_PAWN, PIECE_BISHOP, PIECE_KNIGHT,
                                          PIECE_ROOK, PIECE_QUEEN,  PIECE_KING};

// The drawing's text when the skin has it and it renders; nothing otherwise.
std::optional<QByteArray> readDrawing(const ChessSet::SkinLookup& lookup, const std::string& name) {
    try {
        const std::string bytes = lookup(name).readBytes();
        QByteArray text(bytes.data(), static_cast<qsizetype>(bytes.size()));
        if (!QSvgRenderer(text).isValid()) return std::nullopt;
        return text;
    } catch (const VelResourcesException&) {
        return std::nullopt;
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

ChessSet ChessSet::load(const SkinLookup& lookup, const std::string& setName) {
    ChessSet set(lookup(PICTURE_NAME));
    set.setName_ = setName;
    std::array<QByteArray, 12> drawings;
    for (int owner : {OWNER_BLACK, OWNER_WHITE}) {
        for (int piece : PIECES_IN_COLUMN_ORDER) {
            std::optional<QByteArray> drawing =
                readDrawing(lookup, getDrawingName(piece, owner, setName));
            if (!drawing) return set;
            drawings[indexOfPiece(piece, owner)] = std::move(*drawing);
        }
    }
    set.drawings_ = std::move(drawings);
    set.hasDrawings_ = true;
    return set;
}

std::string ChessSet::getDrawingName(int piece, int owner, const std::string& setName) {
    static constexpr char LETTERS[] = "pbnrqk";
    const std::string folder = setName == DEFAULT_SET ? "pieces/" : "sets/" + setName + "/";
    return folder + (owner == OWNER_BLACK ? 'b' : 'w') + LETTERS[columnOfPiece(piece)] + ".svg";
}

QImage ChessSet::getPieceImage(int piece, int owner) const {
    const int row = owner == OWNER_BLACK ? 0 : 1;
    return image_.copy(columnOfPiece(piece) * TILE_SIZE, row * TILE_SIZE, TILE_SIZE, TILE_SIZE);
}

QImage ChessSet::getPieceImage(int piece, int owner, int size) const {
    if (size <= 0) return {};
    if (!hasDrawings_) {
        return getPieceImage(piece, owner)
            .scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(drawings_[indexOfPiece(piece, owner)]);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(0, 0, size, size));
    return image;
}

}  // namespace kestrion
