/*
 * Supplies what the table views share: the cell colours, the column styles, the symbol type names,
 * the communication-state checks and a single-record cursor. Colours come from fixed RGB values,
 * the shared GDI colour table and the system button face. The state functions read the installed
 * environment's communication state and fall back to offline when none is installed.
 */
#include "ui/views/grid_table_model.h"

#include "core/env/language.h"
#include "core/link/app_environment.h"
#include "core/link/comm_state.h"
#include "core/project/project.h"
#include "core/project/symbol_table.h"

namespace Brenno {

namespace {
// Grey frames, white data backgrounds, light grey comment backgrounds, and a darker grey behind
// focused or selected data and comment cells.
constexpr Colour kGrey{128, 128, 128};
constexpr Colour kWhite{255, 255, 255};
constexpr Colour kLight{240, 240, 240};
constexpr Colour kActive{224, 224, 224};
}  // namespace

// A state is one part plus one mode: kGridPartBackground + kGridModeFocus = 4 + 32 = 36 gives
// ActiveBackground. Sums with no case, such as two parts at once, give nullopt.
std::optional<Colour> GridStateColour(const GridColumnStyle& style, int state) {
  switch (state) {
    case kGridPartText + kGridModeNormal:
    case kGridPartText + kGridModeFocus:
    case kGridPartText + kGridModeSelected:
      return style.Text;
    case kGridPartFrame + kGridModeNormal:
    case kGridPartFrame + kGridModeSelected:
      return kGrey;
    case kGridPartFrame + kGridModeFocus:
      return GridBlack();
    case kGridPartBackground + kGridModeNormal:
      return style.Background;
    case kGridPartBackground + kGridModeFocus:
    case kGridPartBackground + kGridModeSelected:
      return style.ActiveBackground;
    default:
      return std::nullopt;
  }
}

Colour GridBlack() { return SharedGdiResources().Colors(0); }
Colour GridGreen() { return SharedGdiResources().Colors(1); }
Colour GridRed() { return SharedGdiResources().Colors(11); }
Colour GridButtonFace() { return GetSystemColours().button_face; }

// A key column keeps the button face when focused or selected, since all three of its colours
// after the text are the same.
GridColumnStyle GridKeyStyle(Colour text) { return {text, GridButtonFace(), GridButtonFace()}; }
GridColumnStyle GridDataStyle(Colour text) { return {text, kWhite, kActive}; }
GridColumnStyle GridCommentStyle(Colour text) { return {text, kLight, kActive}; }

std::vector<std::wstring> GridSymbolTypeNames() {
  const SymbolTable& symbols = CurrentProject().Symbols;
  std::vector<std::wstring> names;
  // One name for each type index from 0 to kGridSymbolTypeCount - 1, read from the current
  // project's symbol table.
  for (int type = 0; type < kGridSymbolTypeCount; ++type) names.push_back(SymbolListText(symbols.TypeNames, type));
  return names;
}

int GridCommState() {
  const AppEnvironment* env = InstalledAppEnvironment();
  // The state is read with load() from the installed environment; CommOffline stands in when no
  // environment is installed.
  return env != nullptr ? env->CommState.load() : CommOffline;
}

bool GridIsOffline() { return GridCommState() == CommOffline; }

std::wstring GridWhyNotEditable() {
  if (GridIsOffline()) return std::wstring();
  return PickText(L"the tables are edited only offline", L"表格只能在脱机时编辑");
}

bool GridDrawsRows(int commState) { return ShowsProject(commState); }

bool GridDrawsRows() { return GridDrawsRows(GridCommState()); }

GridCursor SingleRecordCursor(const GridCursor& old, int record) {
  GridCursor cursor;
  cursor.FocusRecord = record;
  cursor.FocusGroup = 0;
  cursor.FocusLine = old.FocusLine != -1 ? old.FocusLine : 0;
  cursor.FocusColumn = old.FocusColumn != -1 ? old.FocusColumn : 0;
  cursor.FirstRecord = record;
  cursor.EndRecord = record + 1;
  cursor.FirstGroup = 0;
  cursor.EndGroup = 1;
  return cursor;
}

}  // namespace Brenno
