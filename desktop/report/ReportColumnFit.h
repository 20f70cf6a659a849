#pragma once

#include "desktop/report/ReportData.h"
#include "desktop/report/ReportDefinition.h"

// Fits a report's layout to its rows and its page, so that values are shown whole. The given
// places are the starting layout; what the page leaves empty to the right of it is shared out:
// first to the detail band's money columns, as much as their widest value needs, then to its
// text columns, from left to right while the room lasts. A column widens at its right edge, and
// whatever stands to the right of that edge in any band moves right with it, so that captions
// stay over their columns and the total under its own. Elements of the other bands (the store's
// name, the total) then stretch to the right into free room of their own band, and where that
// is not enough, move left into it. A text still too wide wraps; money wraps only when even
// the whole page is too narrow for it.
class ReportColumnFit {
  public:
    // Measures what every text element of the definition shows for data: a field's widest
    // value, a sum's total, a label's text.
    ReportColumnFit(const ReportDefinition& definition, const ReportData& data, int printableWidth);

    // The definition with its elements moved and widened.
    ReportDefinition fitted() const;

  private:
    // Where the columns widen: the extra twips at each right edge.
    std::vector<std::pair<int, int>> widenings() const;
    int mapped(int x) const;

    const ReportDefinition& definition_;
    int printableWidth_;
    // The width each text element needs for its widest text; 0 where nothing is shown.
    std::vector<std::pair<const ReportElement*, int>> needs_;
    std::vector<std::pair<int, int>> extras_;
};
