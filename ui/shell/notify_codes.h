// The two code sets of the notification path. A `NotifyEvent` names what changed (its high byte
// the area that announces it); the hub turns it into an ordered list of `PaneUpdate` codes, whose
// high byte selects the receiving window and whose low byte the action there.
#pragma once

#include <cstdint>

namespace Brenno {

// The value of EvProgramShownAsLad after a compile that left every network as it was: the
// project is not marked changed (any other value marks it).
inline constexpr intptr_t kProgramShownUnchanged = 1;

enum NotifyEvent : uint32_t {
  EvCaptionChanged = 0x000,
  EvProjectReplaced = 0x001,
  EvCommChanged = 0x002,
  EvProgramShownAsStl = 0x003,
  EvProgramShownAsLad = 0x004,
  EvSymbolicAddressingToggled = 0x005,
  EvOutputClear = 0x006,
  EvOutputAppend = 0x007,
  EvOutputReplaceLast = 0x008,
  EvOnlineStopping = 0x00A,
  EvMonitorTick = 0x00B,
  EvStatusChartEdited = 0x100,
  EvStatusChartValueWritten = 0x101,
  EvStatusChartAdded = 0x102,
  EvStatusChartRemoved = 0x103,
  EvStatusChartTabChanged = 0x200,
  EvTreeOpenDataBlock = 0x300,
  EvTreeDataBlockRenamed = 0x301,
  EvTreeDataBlockReaddressed = 0x302,
  EvTreeDataBlockCommented = 0x303,
  EvTreeDataBlockRemoved = 0x304,
  EvTreeDataBlockAdded = 0x305,
  EvTreeOpenSystemBlock = 0x306,
  EvTreeOpenProgramPage = 0x307,
  EvTreeProgramPageRenamed = 0x308,
  EvTreeProgramPageReaddressed = 0x309,
  EvTreeProgramPageCommented = 0x30A,
  EvTreeProgramPageAdded = 0x30B,
  EvTreeProgramPageRemoved = 0x30C,
  EvTreeOpenFunctionSymbols = 0x30D,
  EvTreeOpenVariableTable = 0x30E,
  EvTreeVariableTableRenamed = 0x30F,
  EvTreeVariableTableReaddressed = 0x310,
  EvTreeVariableTableCommented = 0x311,
  EvTreeVariableTableAdded = 0x312,
  EvTreeVariableTableRemoved = 0x313,
  EvTreeOpenStatusChart = 0x314,
  EvTreeStatusChartRenamed = 0x315,
  EvTreeStatusChartReaddressed = 0x316,
  EvTreeStatusChartCommented = 0x317,
  EvTreeStatusChartAdded = 0x318,
  EvTreeStatusChartRemoved = 0x319,
  EvTreeOpenCrossReference = 0x31A,
  EvTreeOpenCommunication = 0x31B,
  EvTreeInsertInstruction = 0x31C,
  EvDataRowsEdited = 0x600,
  EvDataBlockInserted = 0x601,
  EvDataBlockDeleted = 0x602,
  EvDataBlockTabChanged = 0x700,
  EvSystemBlockChanged = 0x800,
  EvVarTableEdited = 0x900,
  EvVarTablePageAdded = 0x901,
  EvVarTablePageRemoved = 0x902,
  EvProgramEdited = 0xA00,
  EvProgramPageAdded = 0xA01,
  EvProgramPageRemoved = 0xA02,
  EvGoToLocation = 0xA03,
  EvOpenInstructionInput = 0xA04,
  EvOpenFindReplace = 0xA05,
  EvProgramTabChanged = 0xB00,
  EvFunctionSymbolOpen = 0xC00,
  EvFunctionSymbolEdited = 0xC01,
  EvFunctionSymbolChanged = 0xC02,
  EvFunctionSymbolAdded = 0xC03,
  EvFunctionSymbolRemoved = 0xC04,
  EvVariableSymbolsEdited = 0xD00,
  EvVariableTableInserted = 0xD01,
  EvVariableTableDeleted = 0xD02,
  EvVariableTableTabChanged = 0xE00,
  EvCrossReferenceRefreshed = 0xF00,
  EvCrossReferenceLocate = 0xF01,
};

enum PaneUpdate : uint16_t {
  // 0x80: the main frame itself.
  UpdFrameCaption = 0x8000,
  UpdOpenProgramEditor = 0x8001,
  UpdOpenFunctionSymbols = 0x8002,
  UpdOpenVariableSymbols = 0x8003,
  UpdOpenDataBlocks = 0x8004,
  UpdOpenSystemBlock = 0x8005,
  UpdOpenCrossReference = 0x8006,
  UpdOpenCommunication = 0x8007,
  UpdShowStatusChartPane = 0x8008,
  UpdShowProjectPane = 0x8009,
  UpdShowOutputPane = 0x800A,
  UpdShowDebugPane = 0x800B,
  UpdOpenInstructionInput = 0x800C,
  UpdShowFindReplace = 0x800D,
  UpdProgress = 0x800E,
  // 0x81: the status chart view.
  UpdChartRebuild = 0x8100,
  UpdChartRefresh = 0x8101,
  UpdChartOnline = 0x8102,
  // 0x82: the status chart pane's tabs.
  UpdChartPagesRebuild = 0x8200,
  UpdChartPagesRetitle = 0x8201,
  UpdChartPageSelect = 0x8202,
  // 0x83: the project tree.
  UpdTreeRebuild = 0x8300,
  UpdTreeDataBlocks = 0x8301,
  UpdTreeProgramPages = 0x8303,
  UpdTreeVariableTables = 0x8305,
  UpdTreeStatusCharts = 0x8306,
  UpdTreeInstructions = 0x8307,
  // 0x84: the information output.
  UpdOutputClear = 0x8400,
  UpdOutputAppend = 0x8401,
  UpdOutputReplaceLast = 0x8402,
  // 0x85: the debug information.
  UpdDebugRedraw = 0x8500,
  UpdDebugOnline = 0x8501,
  // 0x86, 0x87: the data block frame.
  UpdDataRowsRebuild = 0x8600,
  UpdDataRowsRefresh = 0x8601,
  UpdDataRowsLocate = 0x8602,
  UpdDataPagesRebuild = 0x8700,
  UpdDataPagesRetitle = 0x8701,
  UpdDataPageSelect = 0x8702,
  // 0x89, 0x8A, 0x8B: the program editor frame.
  UpdVarTableRebuild = 0x8900,
  UpdVarTableRefresh = 0x8901,
  UpdVarTableSetPage = 0x8902,
  UpdLadRedraw = 0x8A00,
  UpdLadOnline = 0x8A01,
  UpdLadRelayout = 0x8A02,
  UpdLadLocate = 0x8A03,
  UpdLadInsertElement = 0x8A04,
  UpdLadInsertText = 0x8A05,
  UpdPageTabsRebuild = 0x8B00,
  UpdPageTabsRetitle = 0x8B01,
  UpdPageTabSelect = 0x8B02,
  // 0x8C: the function symbol frame.
  UpdFunSymbolsRebuild = 0x8C00,
  UpdFunSymbolsRedraw = 0x8C01,
  // 0x8D, 0x8E: the variable symbol frame.
  UpdVarSymbolsRebuild = 0x8D00,
  UpdVarSymbolsRedraw = 0x8D01,
  UpdVarTablesRebuild = 0x8E00,
  UpdVarTablesRetitle = 0x8E01,
  UpdVarTableSelect = 0x8E02,
  // 0x8F, 0x90: the cross-reference frame.
  UpdXrefRebuild = 0x8F00,
  UpdXrefRedraw = 0x8F01,
  // 0x92: the diagnosis window.
  UpdDiagnoseRefresh = 0x9200,
  UpdDiagnoseHide = 0x9201,
};

}  // namespace Brenno
