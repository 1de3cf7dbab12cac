/*
 * Carries out the find and replace commands on the current project, which is the last entry of the
 * environment's project list, without any window. Every command checks the communication state and
 * that a project exists, then works on the project's CrossReferences index through the
 * program_search functions, and returns a FindStepOutcome for the dialog. Handled results are
 * marked by storing a status word in their Address, so an empty Address means a result has not
 * been handled yet. Rows and CurrentRow read the same index back for display.
 */
#include "ui/shell/find_replace_session.h"

#include <algorithm>

#include "core/link/app_environment.h"
#include "core/env/exception_error.h"
#include "core/link/comm_state.h"
#include "core/program/program_block.h"
#include "core/project/program_search.h"
#include "core/project/project.h"
#include "ui/shell/fixed_texts.h"

namespace Brenno {

ProgramLocation ToProgramLocation(const CrossReferLocation& location) {
  ProgramLocation place;
  // Entries missing from a short location read as 0 rather than past the end. The fifth entry is
  // used as the row only for ladder operands.
  const auto at = [&](size_t i) { return i < location.size() ? location[i] : 0; };
  place.Kind = at(0);
  place.PageKey = at(1);
  place.Network = at(2);
  place.LineOrColumn = at(3);
  place.Row = place.Kind == kLocationLadOperand ? at(4) : 0;
  return place;
}

FindReplaceSession::FindReplaceSession(AppEnvironment& env) : env_(env) {}

Project* FindReplaceSession::CurrentProjectOrNull() const {
  return env_.ProjectList.empty() ? nullptr : &env_.ProjectList.back();
}

bool FindReplaceSession::CanStep() const {
  const int state = env_.CommState.load();
  // The state is read atomically on every call, because it can change while the dialog is open.
  return state != CommOpeningCommand && state != CommCommand && state != CommLeavingCommand;
}

bool FindReplaceSession::CanReplace() const { return env_.CommState.load() == CommOffline; }

CrossReferLocation FindReplaceSession::CursorLocation() const {
  const Project* project = CurrentProjectOrNull();
  if (project == nullptr) throw ExceptionLogicError();
  const int active = activePageKey_ ? activePageKey_() : -1;
  // Without an active page, page key 0 is used and every position stays 0.
  const int key = active == -1 ? 0 : active;
  const ProgramPage& page = project->Program.GetProgramPage(key);
  int network = 0;
  int column = 0;
  int row = 0;
  if (active != -1) {
    // The network of the user's cursor (or of the start of the selection).
    network = std::max(page.ViewState.SelectionFirst, 0);
    column = page.ViewState.CursorColumn;
    row = page.ViewState.CursorRow;
  }
  // The network's first line from its first token on.
  if (project->Program.ViewMode == kViewModeStl) return {kLocationStlOperand, key, network, 0, kStlFirstToken};
  return {kLocationLadOperand, key, network, column, row, 0, -1, -1};
}

void FindReplaceSession::Step(const std::wstring& status, bool up) {
  Project* project = CurrentProjectOrNull();
  if (project == nullptr) return;
  if (up) {
    StepSearchResultBack(status, project->CrossReferences);
  } else {
    StepSearchResultForward(status, project->CrossReferences);
  }
}

void FindReplaceSession::ShowCurrent(FindStepOutcome& outcome) const {
  const Project* project = CurrentProjectOrNull();
  if (project == nullptr || !project->CrossReferences.HasCurrentResult()) return;
  const CrossReferIndex& index = project->CrossReferences;
  outcome.GoTo = ToProgramLocation(index.SearchResults[index.CurrentResult].Location);
}

FindStepOutcome FindReplaceSession::Search(const std::wstring& text, bool up) {
  FindStepOutcome outcome;
  Project* project = CurrentProjectOrNull();
  if (!CanStep() || project == nullptr) return outcome;
  CrossReferIndex& index = project->CrossReferences;
  // The old hits are cleared first, so every search starts from an empty index; the results are
  // sorted before the cursor is placed among them.
  ClearProgramSearch(index);
  // No operand is looked for by an empty text: the list just empties.
  if (!text.empty()) FindInPrograms(text, index, *project);
  SortSearchResults(index, *project);
  try {
    const CrossReferLocation cursor = CursorLocation();
    if (up) {
      SeekSearchResultBefore(index, cursor);
    } else {
      SeekSearchResultAfter(index, cursor);
    }
  } catch (const ExceptionError& error) {
    outcome.Error = error.Message();
  }
  return outcome;
}

FindStepOutcome FindReplaceSession::Next(bool up) {
  FindStepOutcome outcome;
  if (!CanStep()) return outcome;
  // An empty status steps on without marking the current result.
  Step(L"", up);
  ShowCurrent(outcome);
  return outcome;
}

bool FindReplaceSession::ReplaceCurrent(Project& project, const std::wstring& find, const std::wstring& replacement,
                                        bool up) {
  CrossReferIndex& index = project.CrossReferences;
  std::wstring status;
  bool replaced = false;
  // Only a result that has not been handled is replaced. An already marked current result is
  // passed with an empty status and is only stepped past.
  if (index.HasCurrentResult() && index.SearchResults[index.CurrentResult].Address.empty()) {
    // The result is marked Failed unless the network reports that it found the operand text.
    status = kSearchStatusFailed;
    int key = 0;
    ProgramSearchHit hit;
    if (SearchLocationToHit(index.SearchResults[index.CurrentResult].Location, key, hit)) {
      ProgramPage& page = project.Program.GetProgramPage(key);  // throws when the page is gone
      // An operand replaced by the text it shows is left as it was, and counts as replaced.
      bool found = false;
      replaced = page.ReplaceInNetwork(hit, find, replacement, &found);
      if (found) status = kSearchStatusReplaced;
    }
  }
  // Moving on happens even when nothing was replaced, so Replace always advances.
  Step(status, up);
  return replaced;
}

FindStepOutcome FindReplaceSession::Replace(const std::wstring& find, const std::wstring& replacement, bool up) {
  FindStepOutcome outcome;
  Project* project = CurrentProjectOrNull();
  if (!CanReplace() || project == nullptr) return outcome;
  try {
    outcome.ProgramEdited = ReplaceCurrent(*project, find, replacement, up);
  } catch (const ExceptionError& error) {
    outcome.Error = error.Message();
    // ProgramEdited stays false here because the assignment never ran. The command ends without
    // showing a location.
    return outcome;
  }
  ShowCurrent(outcome);
  return outcome;
}

FindStepOutcome FindReplaceSession::ReplaceAll(const std::wstring& find, const std::wstring& replacement, bool up) {
  FindStepOutcome outcome;
  Project* project = CurrentProjectOrNull();
  if (!CanReplace() || project == nullptr) return outcome;
  CrossReferIndex& index = project->CrossReferences;
  try {
    // Every pass marks the current result, so the loop ends once each result is handled.
    while (index.HasCurrentResult() && index.SearchResults[index.CurrentResult].Address.empty()) {
      if (ReplaceCurrent(*project, find, replacement, up)) outcome.ProgramEdited = true;
    }
  } catch (const ExceptionError& error) {
    // The replacements made before the error stay made and are still announced.
    outcome.Error = error.Message();
    return outcome;
  }
  ShowCurrent(outcome);
  return outcome;
}

FindStepOutcome FindReplaceSession::TakeRow(int row) {
  FindStepOutcome outcome;
  Project* project = CurrentProjectOrNull();
  if (!CanStep() || project == nullptr) return outcome;
  CrossReferIndex& index = project->CrossReferences;
  // A row outside the results leaves the current result unchanged, and that result is still shown.
  if (row >= 0 && static_cast<size_t>(row) < index.SearchResults.size()) index.CurrentResult = static_cast<size_t>(row);
  ShowCurrent(outcome);
  return outcome;
}

std::vector<FindResultRowText> FindReplaceSession::Rows() const {
  std::vector<FindResultRowText> rows;
  const Project* project = CurrentProjectOrNull();
  if (project == nullptr) return rows;
  for (const CrossReferRow& result : project->CrossReferences.SearchResults) {
    FindResultRowText row;
    // Address holds either a status word or the operand's address. The two status words are shown
    // in the current language; any other value is shown as it is.
    if (result.Address == kSearchStatusReplaced) {
      row.Status = TextReplaced();
    } else if (result.Address == kSearchStatusFailed) {
      row.Status = TextFailed();
    } else {
      row.Status = result.Address;
    }
    row.Location = result.LocationText;
    row.Context = result.Context;
    rows.push_back(std::move(row));
  }
  return rows;
}

int FindReplaceSession::CurrentRow() const {
  const Project* project = CurrentProjectOrNull();
  if (project == nullptr || !project->CrossReferences.HasCurrentResult()) return -1;
  return static_cast<int>(project->CrossReferences.CurrentResult);
}

}  // namespace Brenno
