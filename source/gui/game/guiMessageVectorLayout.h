#ifndef _KORVANE_GUIMESSAGEVECTORLAYOUT_H_
#define _KORVANE_GUIMESSAGEVECTORLAYOUT_H_

// The layout of one message of the message view, free of any control:
// marked addresses (a configured prefix followed by "://", matched without
// case, up to the next space, tab, newline or the end), wrapping into display
// rows of inclusive byte ranges (newlines break rows and belong to none;
// long rows break back at a space or tab, never inside a UTF-8 character),
// and the pieces each row is drawn in, cut at the marker edges.

#include <functional>

#include <vector>

#include "platform/types.h"

namespace MessageLayout
{
enum
{
   /// Number of configurable address prefixes.
   MaxAllowedMatches = 16,
   /// Characters of each prefix that take part in matching.
   MaxMatchLength = 499
};

struct Range
{
   S32 start;
   S32 end;   ///< inclusive; end < start for an empty row
};

struct Marker
{
   S32 specialIndex;   ///< the matching prefix entry
   S32 start;
   S32 end;   ///< inclusive
};

struct Piece
{
   S32 markerIndex;   ///< the marker the piece lies in, -1 for none
   S32 start;
   S32 end;   ///< inclusive; end < start for an empty row's piece
};

/// Pixel width of the first `chars` UTF-8 characters of text.
typedef std::function<S32(const char* text, U32 chars)> MeasureFn;

/// The markers of text, in text order. `matches` holds MaxAllowedMatches
/// entries (null or empty entries are skipped); entries are used as given
/// while the text is lower-cased, so only lower-case entries ever match.
void createSpecialMarkers(const char* text, const char* const* matches, std::vector<Marker>& markers);

/// The display rows of text for a first row `width` pixels wide; rows after
/// the first have `width - continuedIndent`.
void createLineWrapping(const char* text, S32 width, S32 continuedIndent, const MeasureFn& measure,
                        std::vector<Range>& rows);

/// One chain of pieces per row, cut where the markers start and end.
void createLineElement(const std::vector<Range>& rows, const std::vector<Marker>& markers, std::vector<std::vector<Piece>>& pieces);
}

#endif
