#pragma once

#include <QString>

#include <functional>

class DataEnvironment1;
class EditGridControls;
class GridModel;
class QStatusBar;

// The grid editor's find box: selects the first item whose name holds the box's text (any
// part of it, letter case aside), among the rows shown from the selected one on (after it for
// the next), then in the whole catalog on its store's tab. The status bar says when none does.
class GridFind {
  public:
    GridFind(DataEnvironment1& data, EditGridControls& controls, GridModel& model,
             QStatusBar& status, std::function<void(const QString&)> showError);

    void findItem(bool next);

  private:
    DataEnvironment1& data_;
    EditGridControls& ui_;
    GridModel& model_;
    QStatusBar& status_;
    std::function<void(const QString&)> showError_;
};
