/*
 * Turns a report's id into its wording, so that callers hold an id and the sentences stay in one
 * place. The rows of kTexts are turned by id into kTable while compiling, and text() is a plain
 * index into that. Nothing is built at run time, so a text can be had before the static
 * initialisers have run and when memory has run out, which routineFailed relies on. The
 * placeholders are left as they stand; filling them in is the caller's work.
 */
#include "support/messages.h"

#include <array>
#include <cstddef>

namespace zelk {
namespace {

struct Entry {
  Msg id;
  const char* text;
};

// The rows may stand in any order, since each carries its id. RoutineFailed goes to snprintf as
// its format with two texts, so it must keep exactly two "%s", the routine first and the reason
// second. FatalSuffix is appended straight to a message and therefore brings its own line breaks.
constexpr Entry kTexts[] = {
    {Msg::PlotsInvalid, "PLOTS called with an existing or invalid window number %i"},
    {Msg::PlotsNoShell, "PLOTS could not open the window %i: no window shell is running"},
    {Msg::WendplotInvalid, "WENDPLOT called with an non existing or invalid window number %i"},
    {Msg::WendplotTwice, "WENDPLOT called twice for the window %i"},
    {Msg::WcloseInvalid, "WCLOSE called with an non existing or invalid window number %i"},
    {Msg::WactivateInvalid, "WACTIVATE called with an non existing or invalid window number %i"},
    {Msg::WactivateEnded, "WACTIVATE called for the window %i which has already called WENDPLOT"},
    {Msg::WfocusInvalid, "WFOCUS called with an non existing or invalid window number %i"},
    {Msg::WfocusEnded, "WFOCUS called for the window %i which has already called WENDPLOT"},
    {Msg::WcanzoomInvalid, "WCANZOOM called with an non existing or invalid window number %i"},
    {Msg::WcanzoomEnded, "WCANZOOM called for the window %i which has already called WENDPLOT"},
    {Msg::WviewInvalid, "WVIEWWHOLEPAGE called with an non existing or invalid window number %i"},
    {Msg::WindowClosedByUser, " called for the window %i which the user has closed"},
    {Msg::RecordingNotCreated,
     "The recording of window %i could not be created: it is drawn but cannot be repainted"},
    {Msg::RecordingNotWritten,
     "The recording of window %i could not be written: later drawing cannot be repainted"},
    {Msg::RecordingDamaged,
     "The recording of window %i is damaged: its repaints, prints and exports stop part way"},
    {Msg::RecordingNotRead,
     "The recording of window %i could not be read: its repaints, prints and exports stop part "
     "way"},
    {Msg::FillNoPoints, "FILL called without point arrays"},
    {Msg::PolygonNoPoints, "ANPOLYGON called without point arrays"},
    {Msg::FillTooManyPoints, "FILL called with %i points: a recording holds at most 268435451"},
    {Msg::PolygonTooManyPoints,
     "ANPOLYGON called with %i points: a recording holds at most 268435451"},
    {Msg::SymbolNoText, "SYMBOL called without a text"},
    {Msg::SymbolTooLong, "SYMBOL called with %i characters: a recording holds at most 2147483606"},
    {Msg::MarkInvalid, "WMARKTOCLEAR called with the mark %i: marks are 0 to 9"},
    {Msg::ClearInvalid, "WCLEAR called with the mark %i: marks are 0 to 9"},
    {Msg::SmoothInvalid,
     "SMOOTH called with %i: it takes 0 (exact), 1 (smooth) and 2 (small texts as asked) "
     "added together"},
    {Msg::SaveNoFile, "WSAVE called without a file name"},
    {Msg::SaveInvalid, "WSAVE called with a non existing or invalid window number %i"},
    {Msg::SaveNothingDrawn, "WSAVE did not write %p: nothing is drawn in the window %i"},
    {Msg::SaveUnknownKind, "WSAVE did not write %p: its suffix is none of %r"},
    {Msg::SaveNotWritten, "WSAVE could not write %p: %r"},
    {Msg::SaveIncomplete,
     "WSAVE wrote %p only as far as the recording of window %i could be read: it is damaged"},
    {Msg::FatalSuffix, "\n\nYour program will Terminate."},
    {Msg::FatalCaption, "FATAL Error in Zelk"},
    {Msg::RoutineFailed, "%s could not finish: %s"},
    {Msg::OutOfMemory, "there is not enough memory"},
    {Msg::UnexpectedError, "an unexpected error"},
};

// Entries start as null and are set by id, so an id without a row would stay null. A row whose id
// lies outside the table stops the build, because the index is evaluated by the compiler.
constexpr auto kTable = [] {
  std::array<const char*, size_t(Msg::Count)> table{};
  for (const Entry& e : kTexts) table[size_t(e.id)] = e.text;
  return table;
}();

// A new id in Msg without its row fails here. Only the counts are compared, so each id must have
// exactly one row.
static_assert(std::size(kTexts) == size_t(Msg::Count), "every report has a text");

}  // namespace

// The result is never null: Msg::Count or a larger value cast to Msg gives the empty text. The
// texts are literals, so the pointer stays valid and is not to be freed.
const char* text(Msg id) {
  const char* t = size_t(id) < kTable.size() ? kTable[size_t(id)] : nullptr;
  return t ? t : "";
}

}  // namespace zelk
