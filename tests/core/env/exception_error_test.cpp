/*
 * Checks the exception classes: the text of each leaf in English and Chinese, that the builders
 * append their detail directly, that an object keeps the text of the language current when it was
 * built, which group classes catch which leaves, and that detail appended before a rethrow
 * survives. A guard switches the process-wide language and restores English when it goes out of
 * scope.
 */
#include "core/env/exception_error.h"

#include <gtest/gtest.h>

#include "core/env/language.h"

using namespace Brenno;

namespace {

struct LanguageGuard {
  // Sets the language on construction and resets it to English in the destructor, so a failing
  // expectation cannot leave Chinese on for later tests.
  explicit LanguageGuard(int language) { SetCurrentLanguage(language); }
  ~LanguageGuard() { SetCurrentLanguage(kLanguageEnglish); }
};

// Throws a copy of the leaf and reports whether a Group handler catches it; the ExceptionError
// handler turns every other leaf of the family into false, so Leaf must derive from ExceptionError
// for the call to return.
template <class Group, class Leaf>
bool CaughtBy(const Leaf& leaf) {
  try {
    throw leaf;
  } catch (const Group&) {
    return true;
  } catch (const ExceptionError&) {
    return false;
  }
}

}  // namespace

TEST(ExceptionError, LeafCarriesOnlyItsOwnTextInEitherLanguage) {
  EXPECT_EQ(ExceptionAnalyzeError_Stl_LogicStackError().Message(), L"STL, Logic Stack Error");
  EXPECT_EQ(ExceptionExchReceiveDataError().Message(), L"Recevie Data Error");
  // Only objects built after the switch carry the Chinese text.
  LanguageGuard chinese(kLanguageChinese);
  EXPECT_EQ(ExceptionAnalyzeError_Stl_LogicStackError().Message(), L"STL, 逻辑栈出错");
  EXPECT_EQ(ExceptionSwitchNetworkReceiveNone().Message(), L"网络没有接收到服务器端的数据");
  EXPECT_EQ(ExceptionInitPlcTypeError().Message(), L"PLC类型错误");
  EXPECT_EQ(ExceptionSwitchNoPortError().Message(), L"未选择与PLC通讯的端口：请在“调试 > 通讯”中选择。");
}

TEST(ExceptionError, BuildersAppendTheDetailDirectly) {
  // The detail brings its own line break and indent; the builder puts nothing between base text
  // and detail.
  const std::wstring detail = L"\r\n  Folder \"Orvisto\" is Empty!";
  EXPECT_EQ(MakeLogicError(detail).Message(), L"Logic Error" + detail);
  // An empty detail leaves the bare base text.
  EXPECT_EQ(MakeParseXmlError(L"").Message(), L"Parse XML Error");
  EXPECT_EQ(MakeParseLibraryError(L"\r\n  x").Message(), L"Parse Library Error\r\n  x");
  EXPECT_EQ(ExceptionExchUnsupportedPackCodeError(L"\r\n  0x21").Message(), L"Unsupported Pack Code\r\n  0x21");
  LanguageGuard chinese(kLanguageChinese);
  EXPECT_EQ(MakeParseBinaryPmwError(L"!").Message(), L"解析PMW数据错误!");
  EXPECT_EQ(ExceptionExchUnexpectedReceiveError(L"").Message(), L"接收到非预期的数据");
}

TEST(ExceptionError, ObjectKeepsTheLanguageItWasBuiltIn) {
  ExceptionFormatError english;
  LanguageGuard chinese(kLanguageChinese);
  // The copy is made while Chinese is current yet holds the English text, so the text is fixed at
  // construction and copied along with the object.
  ExceptionFormatError copy = english;
  EXPECT_EQ(copy.Message(), L"Format Error");
}

TEST(ExceptionError, GroupsCatchTheirLeaves) {
  EXPECT_TRUE((CaughtBy<ExceptionExchError>(ExceptionSwitchNetworkBadError())));
  EXPECT_TRUE((CaughtBy<ExceptionExchError>(ExceptionSwitchNetworkSendFailError())));
  // A network connect error is no Exch error but is caught as a Switch error.
  EXPECT_FALSE((CaughtBy<ExceptionExchError>(ExceptionSwitchNetworkConnectError())));
  EXPECT_TRUE((CaughtBy<ExceptionSwitchError>(ExceptionSwitchNetworkConnectError())));
  EXPECT_TRUE((CaughtBy<ExceptionParseBinaryError>(ExceptionParseBinaryInstructionError())));
  EXPECT_FALSE((CaughtBy<ExceptionParseBinaryError>(ExceptionParseBinaryPmwParamError())));
  EXPECT_TRUE((CaughtBy<ExceptionParseBinaryPmwError>(ExceptionParseBinaryPmwDictateError())));
  EXPECT_TRUE((CaughtBy<ExceptionAnalyzeIgnore>(ExceptionAnalyzeIgnore_Lad_LadEmpty())));
  // Ignore leaves are not caught as Analyze errors.
  EXPECT_FALSE((CaughtBy<ExceptionAnalyzeError>(ExceptionAnalyzeIgnore_Stl_StlEmpty())));
  EXPECT_TRUE((CaughtBy<ExceptionInitError>(ExceptionInitUserCancelError())));
  EXPECT_FALSE((CaughtBy<ExceptionExchError>(ExceptionInitUserCancelError())));
}

TEST(ExceptionError, RethrownWithAddedDetailKeepsClassAndText) {
  try {
    try {
      throw ExceptionExchPackReceiveCodeError();
    } catch (ExceptionExchError& e) {
      e.AppendDetail(L"\r\n  frame 3");
      throw;
    }
  } catch (const ExceptionExchPackReceiveCodeError& e) {
    EXPECT_EQ(e.Message(), L"Receive Data Code Error\r\n  frame 3");
  }
}
