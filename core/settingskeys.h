#pragma once

#include <QtGlobal>
#include <cstddef>
#include <iterator>
#include <optional>
#include <string_view>

// Every entry of the settings store. Users' files hold these sections, names
// and values: never rename one or change what its number means.
namespace kurvel::settings {

enum class Key {
    Version,
    Path,
    MojiePath,
    TreeMulti,
    SeekTip,
    MainX,
    MainY,
    MainW,
    MainH,
    BoardKind,
    SizeLimit,
    ViewW,
    LineSpacing
};

enum class Type {
    Text, // missing reads as empty text
    Int16,
    Int32,
};

struct Entry {
    Key key;
    const char *section;
    const char *name;
    Type type;
    // Numbers: the value before anything is read, kept when nothing readable
    // is stored.
    qint32 initial;
    // Numbers: what a window minimised when it closed stored; read as initial.
    std::optional<qint32> minimised;
};

inline constexpr Entry Table[] = {
    {Key::Version, "Version", "Version", Type::Text, 0, {}},
    // Written, never read back.
    {Key::Path, "Path", "Path", Type::Text, 0, {}},
    // Empty means the program folder, or the user's data folder where the
    // program folder is not theirs to write (see core/places.h).
    {Key::MojiePath, "Setting", "MojiePath", Type::Text, 0, {}},
    {Key::TreeMulti, "Setting", "TreeMulti", Type::Int16, 0, {}},
    {Key::SeekTip, "Setting", "SeekTip", Type::Int16, 0, {}},
    // Twips. "MainX" holds the top edge and "MainY" the left: stored files rely on it.
    {Key::MainX, "Pos", "MainX", Type::Int32, 0, 45000},
    {Key::MainY, "Pos", "MainY", Type::Int32, 0, 45000},
    {Key::MainW, "Pos", "MainW", Type::Int32, 7080, 2400},
    {Key::MainH, "Pos", "MainH", Type::Int32, 5805, 360},
    // How the board the pictures go to counts a line break: postsize::Board.
    {Key::BoardKind, "Setting", "BoardKind", Type::Int16, 0, {}},
    // Bytes a post may take there; the preview's size warns above it.
    {Key::SizeLimit, "Setting", "SizeLimit", Type::Int32, 4096, {}},
    // Twips: the browsing pane's width as the user left it.
    {Key::ViewW, "Pos", "ViewW", Type::Int32, 3855, {}},
    // 1: the previews space lines as a board does, 0: as Qt does.
    {Key::LineSpacing, "Setting", "LineSpacing", Type::Int16, 1, {}},
};

constexpr const Entry &entry(Key key)
{
    return Table[std::size_t(key)];
}

namespace detail {
constexpr bool rowsInKeyOrder()
{
    for (std::size_t i = 0; i < std::size(Table); ++i)
        if (std::size_t(Table[i].key) != i)
            return false;
    return true;
}
constexpr bool namesUnique()
{
    for (std::size_t i = 0; i < std::size(Table); ++i)
        for (std::size_t j = i + 1; j < std::size(Table); ++j)
            if (std::string_view(Table[i].section) == Table[j].section
                && std::string_view(Table[i].name) == Table[j].name)
                return false;
    return true;
}
} // namespace detail

// entry() indexes the table by key; a new key goes last, here too.
static_assert(std::size(Table) == std::size_t(Key::LineSpacing) + 1, "one row per key");
static_assert(detail::rowsInKeyOrder(), "each key's row sits at its index");
static_assert(detail::namesUnique(), "two keys would share one stored entry");

} // namespace kurvel::settings
