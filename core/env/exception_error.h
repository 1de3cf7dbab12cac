// The error class tree of the workbench. Every failure is thrown as an object of one of these
// classes; each carries one message chosen in English or Chinese when the object is built, so a
// catcher can show it as it stands. Catch sites select by group (ExceptionExchError,
// ExceptionSwitchError, ExceptionAnalyzeError, ...), so the base of each class decides behaviour.
#pragma once

#include <string>

namespace Brenno {

// Base of every class below. Its default constructor is protected, so the plain base is never
// built outside the tree, and a derived constructor fills the message through SetMessage. A
// handler of ExceptionError takes every failure, including ExceptionSaveSettingsError, which
// belongs to no group.
class ExceptionError {
 public:
  // The class is copyable because a throw copies the object. The copy carries the message, any
  // appended detail, and the source file and row alike.
  ExceptionError(const ExceptionError&) = default;
  ExceptionError& operator=(const ExceptionError&) = default;
  // The virtual destructor makes the tree polymorphic. To pass an object on after AppendDetail or
  // SetSource, rethrow it with a bare throw. Throwing a caught base reference by name copies only
  // its static type, so a handler further out would no longer match the derived class.
  virtual ~ExceptionError();

  // The reference points into the exception object, so a caller that keeps the text past its
  // handler has to copy it.
  const std::wstring& Message() const { return m_message; }
  // A catcher may add a further detail before throwing the object on.
  void AppendDetail(const std::wstring& detail) { m_message += detail; }

  // The file in which the fault was found and its row (0 when the fault has no row), for a
  // catcher that names them in words of its own; empty when no file is known.
  const std::wstring& SourceFile() const { return m_sourceFile; }
  unsigned long SourceRow() const { return m_sourceRow; }
  // Both fields are overwritten together: a call that gives a file alone resets any row set
  // earlier to 0.
  void SetSource(const std::wstring& file, unsigned long row = 0) {
    m_sourceFile = file;
    m_sourceRow = row;
  }

 protected:
  // An object built this way keeps an empty message until a derived constructor calls SetMessage.
  ExceptionError() = default;
  // Replaces the message with the class text of the current language, then the detail.
  void SetMessage(const wchar_t* english, const wchar_t* chinese, const std::wstring& detail = {});

 private:
  // Holds the class text followed by every detail, joined with no separator; that is why each
  // detail line brings its own leading "\r\n  ".
  std::wstring m_message;
  std::wstring m_sourceFile;
  // 0 stands for "no row", so a fault on a row numbered 0 cannot be told apart from one with no
  // row.
  unsigned long m_sourceRow = 0;
};


// The library code throws this through MakeLogicError when a record handed to it is not an element
// of its list (IndexInList in instruction_library.cpp).
class ExceptionLogicError : public ExceptionError {
 public:
  ExceptionLogicError();
  ~ExceptionLogicError() override;
 protected:
  // An empty tag type whose only role is to pick the constructor with a detail. It is protected,
  // so it cannot be named outside the class and its subclasses; code elsewhere gets the detail
  // form through the builders at the end of the file.
  struct WithDetail {};
  ExceptionLogicError(WithDetail, const std::wstring& detail);
};

// There is no detail constructor, so the text is the class text alone unless a catcher appends to
// it.
class ExceptionFormatError : public ExceptionError {
 public:
  ExceptionFormatError();
  ~ExceptionFormatError() override;
};

// Thrown through MakeParseXmlError when the system units or conversion rules of the instruction
// library can't be resolved (XmlCreateSys, XmlCreateConvert). The detail names the function and
// the name that did not match.
class ExceptionParseXmlError : public ExceptionError {
 public:
  ExceptionParseXmlError();
  ~ExceptionParseXmlError() override;
 protected:
  struct WithDetail {};
  ExceptionParseXmlError(WithDetail, const std::wstring& detail);
};

// Same tag pattern as ExceptionLogicError: the default constructor gives the class text alone, and
// the detail form comes from MakeParseLibraryError.
class ExceptionParseLibraryError : public ExceptionError {
 public:
  ExceptionParseLibraryError();
  ~ExceptionParseLibraryError() override;
 protected:
  struct WithDetail {};
  ExceptionParseLibraryError(WithDetail, const std::wstring& detail);
};

class ExceptionParseStreamError : public ExceptionError {
 public:
  ExceptionParseStreamError();
  ~ExceptionParseStreamError() override;
};

// Group of the three binary-parse errors below (data, argument, instruction); a handler of this
// class takes all three.
class ExceptionParseBinaryError : public ExceptionError {
 public:
  ExceptionParseBinaryError();
  ~ExceptionParseBinaryError() override;
};

// Group of ExceptionParseBinaryPmwParamError and ExceptionParseBinaryPmwDictateError. It does not
// derive from ExceptionParseBinaryError, so a handler of that class takes none of them.
class ExceptionParseBinaryPmwError : public ExceptionError {
 public:
  ExceptionParseBinaryPmwError();
  ~ExceptionParseBinaryPmwError() override;
 protected:
  struct WithDetail {};
  ExceptionParseBinaryPmwError(WithDetail, const std::wstring& detail);
};

// A branch of its own beside ExceptionAnalyzeError. A handler of ExceptionAnalyzeError does not
// take the two empty-network classes below; they have to be caught here or as ExceptionError.
class ExceptionAnalyzeIgnore : public ExceptionError {
 public:
  ExceptionAnalyzeIgnore();
  ~ExceptionAnalyzeIgnore() override;
};

// Group of every _Lad_ and _Stl_ analysis error below, down to
// ExceptionAnalyzeError_Stl_LogicStackError.
class ExceptionAnalyzeError : public ExceptionError {
 public:
  ExceptionAnalyzeError();
  ~ExceptionAnalyzeError() override;
};

// Group of the communication errors, and, despite their names, also of the four
// ExceptionSwitchNetwork classes further down.
class ExceptionExchError : public ExceptionError {
 public:
  ExceptionExchError();
  ~ExceptionExchError() override;
};

// Group of the port, network-connect, and online and command enter and leave errors. Through
// ExceptionSwitchOpenPortError it also takes ExceptionSwitchNoPortError.
class ExceptionSwitchError : public ExceptionError {
 public:
  ExceptionSwitchError();
  ~ExceptionSwitchError() override;
};

// Group of the file version, PLC type, cancel, upload and download errors of initialisation.
class ExceptionInitError : public ExceptionError {
 public:
  ExceptionInitError();
  ~ExceptionInitError() override;
};

class ExceptionParseBinaryDataError : public ExceptionParseBinaryError {
 public:
  ExceptionParseBinaryDataError();
  ~ExceptionParseBinaryDataError() override;
};

class ExceptionParseBinaryArgumentError : public ExceptionParseBinaryError {
 public:
  ExceptionParseBinaryArgumentError();
  ~ExceptionParseBinaryArgumentError() override;
};

class ExceptionParseBinaryInstructionError : public ExceptionParseBinaryError {
 public:
  ExceptionParseBinaryInstructionError();
  ~ExceptionParseBinaryInstructionError() override;
};

class ExceptionParseBinaryPmwParamError : public ExceptionParseBinaryPmwError {
 public:
  ExceptionParseBinaryPmwParamError();
  ~ExceptionParseBinaryPmwParamError() override;
};

class ExceptionParseBinaryPmwDictateError : public ExceptionParseBinaryPmwError {
 public:
  ExceptionParseBinaryPmwDictateError();
  ~ExceptionParseBinaryPmwDictateError() override;
};

class ExceptionAnalyzeIgnore_Lad_LadEmpty : public ExceptionAnalyzeIgnore {
 public:
  ExceptionAnalyzeIgnore_Lad_LadEmpty();
  ~ExceptionAnalyzeIgnore_Lad_LadEmpty() override;
};

class ExceptionAnalyzeIgnore_Stl_StlEmpty : public ExceptionAnalyzeIgnore {
 public:
  ExceptionAnalyzeIgnore_Stl_StlEmpty();
  ~ExceptionAnalyzeIgnore_Stl_StlEmpty() override;
};

class ExceptionAnalyzeError_Lad_LadElementError : public ExceptionAnalyzeError {
 public:
  ExceptionAnalyzeError_Lad_LadElementError();
  ~ExceptionAnalyzeError_Lad_LadElementError() override;
};

class ExceptionAnalyzeError_Lad_PowerFlowError : public ExceptionAnalyzeError {
 public:
  ExceptionAnalyzeError_Lad_PowerFlowError();
  ~ExceptionAnalyzeError_Lad_PowerFlowError() override;
};

class ExceptionAnalyzeError_Lad_GeneratrixOutputPlaceError : public ExceptionAnalyzeError {
 public:
  ExceptionAnalyzeError_Lad_GeneratrixOutputPlaceError();
  ~ExceptionAnalyzeError_Lad_GeneratrixOutputPlaceError() override;
};

class ExceptionAnalyzeError_Lad_NoInputElement : public ExceptionAnalyzeError {
 public:
  ExceptionAnalyzeError_Lad_NoInputElement();
  ~ExceptionAnalyzeError_Lad_NoInputElement() override;
};

class ExceptionAnalyzeError_Lad_NoOutputElement : public ExceptionAnalyzeError {
 public:
  ExceptionAnalyzeError_Lad_NoOutputElement();
  ~ExceptionAnalyzeError_Lad_NoOutputElement() override;
};

class ExceptionAnalyzeError_Lad_UselessElement : public ExceptionAnalyzeError {
 public:
  ExceptionAnalyzeError_Lad_UselessElement();
  ~ExceptionAnalyzeError_Lad_UselessElement() override;
};

class ExceptionAnalyzeError_Lad_SimplifyError : public ExceptionAnalyzeError {
 public:
  ExceptionAnalyzeError_Lad_SimplifyError();
  ~ExceptionAnalyzeError_Lad_SimplifyError() override;
};

class ExceptionAnalyzeError_Lad_PowerNotFromGeneratrix : public ExceptionAnalyzeError {
 public:
  ExceptionAnalyzeError_Lad_PowerNotFromGeneratrix();
  ~ExceptionAnalyzeError_Lad_PowerNotFromGeneratrix() override;
};

class ExceptionAnalyzeError_Lad_UnacceptLrdOrLpp : public ExceptionAnalyzeError {
 public:
  ExceptionAnalyzeError_Lad_UnacceptLrdOrLpp();
  ~ExceptionAnalyzeError_Lad_UnacceptLrdOrLpp() override;
};

class ExceptionAnalyzeError_Lad_LinkMismatch : public ExceptionAnalyzeError {
 public:
  ExceptionAnalyzeError_Lad_LinkMismatch();
  ~ExceptionAnalyzeError_Lad_LinkMismatch() override;
};

class ExceptionAnalyzeError_Lad_ConvertElementError : public ExceptionAnalyzeError {
 public:
  ExceptionAnalyzeError_Lad_ConvertElementError();
  ~ExceptionAnalyzeError_Lad_ConvertElementError() override;
};

class ExceptionAnalyzeError_Stl_StlElementError : public ExceptionAnalyzeError {
 public:
  ExceptionAnalyzeError_Stl_StlElementError();
  ~ExceptionAnalyzeError_Stl_StlElementError() override;
};

class ExceptionAnalyzeError_Stl_ConvertElementError : public ExceptionAnalyzeError {
 public:
  ExceptionAnalyzeError_Stl_ConvertElementError();
  ~ExceptionAnalyzeError_Stl_ConvertElementError() override;
};

class ExceptionAnalyzeError_Stl_NoOutputElement : public ExceptionAnalyzeError {
 public:
  ExceptionAnalyzeError_Stl_NoOutputElement();
  ~ExceptionAnalyzeError_Stl_NoOutputElement() override;
};

class ExceptionAnalyzeError_Stl_UnacceptLrdOrLpp : public ExceptionAnalyzeError {
 public:
  ExceptionAnalyzeError_Stl_UnacceptLrdOrLpp();
  ~ExceptionAnalyzeError_Stl_UnacceptLrdOrLpp() override;
};

class ExceptionAnalyzeError_Stl_LinkMismatch : public ExceptionAnalyzeError {
 public:
  ExceptionAnalyzeError_Stl_LinkMismatch();
  ~ExceptionAnalyzeError_Stl_LinkMismatch() override;
};

class ExceptionAnalyzeError_Stl_GeneratrixOutputPlaceError : public ExceptionAnalyzeError {
 public:
  ExceptionAnalyzeError_Stl_GeneratrixOutputPlaceError();
  ~ExceptionAnalyzeError_Stl_GeneratrixOutputPlaceError() override;
};

class ExceptionAnalyzeError_Stl_DataStackError : public ExceptionAnalyzeError {
 public:
  ExceptionAnalyzeError_Stl_DataStackError();
  ~ExceptionAnalyzeError_Stl_DataStackError() override;
};

// Logic that no output takes ("LD a / = Q / LD b"): a ladder would leave it out, so the network
// keeps its statement-list form.
class ExceptionAnalyzeError_Stl_UselessElement : public ExceptionAnalyzeError {
 public:
  ExceptionAnalyzeError_Stl_UselessElement();
  ~ExceptionAnalyzeError_Stl_UselessElement() override;
};

class ExceptionAnalyzeError_Stl_LogicStackError : public ExceptionAnalyzeError {
 public:
  ExceptionAnalyzeError_Stl_LogicStackError();
  ~ExceptionAnalyzeError_Stl_LogicStackError() override;
};

class ExceptionExchCrcUnpackError : public ExceptionExchError {
 public:
  ExceptionExchCrcUnpackError();
  ~ExceptionExchCrcUnpackError() override;
};

class ExceptionExchModbusUnpackError : public ExceptionExchError {
 public:
  ExceptionExchModbusUnpackError();
  ~ExceptionExchModbusUnpackError() override;
};

// Its only constructor takes a detail, so its message always carries one. It is explicit, so a
// wide string never turns into this exception by implicit conversion.
class ExceptionExchUnsupportedPackCodeError : public ExceptionExchError {
 public:
  explicit ExceptionExchUnsupportedPackCodeError(const std::wstring& detail);
  ~ExceptionExchUnsupportedPackCodeError() override;
};

class ExceptionExchOpenPortError : public ExceptionExchError {
 public:
  ExceptionExchOpenPortError();
  ~ExceptionExchOpenPortError() override;
};

class ExceptionExchSendDataLengthError : public ExceptionExchError {
 public:
  ExceptionExchSendDataLengthError();
  ~ExceptionExchSendDataLengthError() override;
};

class ExceptionExchSendDataError : public ExceptionExchError {
 public:
  ExceptionExchSendDataError();
  ~ExceptionExchSendDataError() override;
};

class ExceptionExchTimeoutError : public ExceptionExchError {
 public:
  ExceptionExchTimeoutError();
  ~ExceptionExchTimeoutError() override;
};

// Every try of a request failed without the port giving anything back since it was opened: the
// PLC was never heard on it. Names the port and where to choose another.
class ExceptionExchNoAnswerError : public ExceptionExchError {
 public:
  // Explicit, so a port string never converts into this exception by itself.
  explicit ExceptionExchNoAnswerError(const std::wstring& port);
  ~ExceptionExchNoAnswerError() override;
};

class ExceptionExchReceiveDataError : public ExceptionExchError {
 public:
  ExceptionExchReceiveDataError();
  ~ExceptionExchReceiveDataError() override;
};

class ExceptionExchReceiveDataLengthError : public ExceptionExchError {
 public:
  ExceptionExchReceiveDataLengthError();
  ~ExceptionExchReceiveDataLengthError() override;
};

class ExceptionExchPackReceiveLengthError : public ExceptionExchError {
 public:
  ExceptionExchPackReceiveLengthError();
  ~ExceptionExchPackReceiveLengthError() override;
};

class ExceptionExchPackReceiveCodeError : public ExceptionExchError {
 public:
  ExceptionExchPackReceiveCodeError();
  ~ExceptionExchPackReceiveCodeError() override;
};

class ExceptionExchPackReceiveIndexError : public ExceptionExchError {
 public:
  ExceptionExchPackReceiveIndexError();
  ~ExceptionExchPackReceiveIndexError() override;
};

// Separate from ExceptionInitUserCancelError: a cancel during an exchange is caught as
// ExceptionExchError, one during initialisation as ExceptionInitError.
class ExceptionExchUserCancelError : public ExceptionExchError {
 public:
  ExceptionExchUserCancelError();
  ~ExceptionExchUserCancelError() override;
};

class ExceptionExchUnexpectedReceiveError : public ExceptionExchError {
 public:
  explicit ExceptionExchUnexpectedReceiveError(const std::wstring& detail);
  ~ExceptionExchUnexpectedReceiveError() override;
};

// Derives from ExceptionExchError, not ExceptionSwitchError, as do the three classes after it; a
// handler of ExceptionSwitchError takes none of the four.
class ExceptionSwitchNetworkSendFailError : public ExceptionExchError {
 public:
  ExceptionSwitchNetworkSendFailError();
  ~ExceptionSwitchNetworkSendFailError() override;
};

class ExceptionSwitchNetworkReceiveNone : public ExceptionExchError {
 public:
  ExceptionSwitchNetworkReceiveNone();
  ~ExceptionSwitchNetworkReceiveNone() override;
};

class ExceptionSwitchNetworkReceiveDataError : public ExceptionExchError {
 public:
  ExceptionSwitchNetworkReceiveDataError();
  ~ExceptionSwitchNetworkReceiveDataError() override;
};

class ExceptionSwitchNetworkBadError : public ExceptionExchError {
 public:
  ExceptionSwitchNetworkBadError();
  ~ExceptionSwitchNetworkBadError() override;
};

// Base of ExceptionSwitchNoPortError. Where both are caught, the handler of
// ExceptionSwitchNoPortError has to come first, since handlers are tried in order and this one
// would take a no-port object too.
class ExceptionSwitchOpenPortError : public ExceptionSwitchError {
 public:
  ExceptionSwitchOpenPortError();
  ~ExceptionSwitchOpenPortError() override;
};

// No port is stored and the machine has none to take in its place: the user has to choose one.
class ExceptionSwitchNoPortError : public ExceptionSwitchOpenPortError {
 public:
  // Caught by a handler of ExceptionSwitchOpenPortError as well as by one of ExceptionSwitchError.
  ExceptionSwitchNoPortError();
  ~ExceptionSwitchNoPortError() override;
};

class ExceptionSwitchNetworkConnectError : public ExceptionSwitchError {
 public:
  ExceptionSwitchNetworkConnectError();
  ~ExceptionSwitchNetworkConnectError() override;
};

class ExceptionSwitchOnlineEnterError : public ExceptionSwitchError {
 public:
  ExceptionSwitchOnlineEnterError();
  ~ExceptionSwitchOnlineEnterError() override;
};

class ExceptionSwitchOnlineLeaveError : public ExceptionSwitchError {
 public:
  ExceptionSwitchOnlineLeaveError();
  ~ExceptionSwitchOnlineLeaveError() override;
};

class ExceptionSwitchCommandEnterError : public ExceptionSwitchError {
 public:
  ExceptionSwitchCommandEnterError();
  ~ExceptionSwitchCommandEnterError() override;
};

class ExceptionSwitchCommandLeaveError : public ExceptionSwitchError {
 public:
  ExceptionSwitchCommandLeaveError();
  ~ExceptionSwitchCommandLeaveError() override;
};

class ExceptionInitFileVerError : public ExceptionInitError {
 public:
  ExceptionInitFileVerError();
  ~ExceptionInitFileVerError() override;
};

class ExceptionInitPlcTypeError : public ExceptionInitError {
 public:
  // This form carries the class text alone.
  ExceptionInitPlcTypeError();
  // The class text followed by the detail (which type is wanted and what is installed).
  explicit ExceptionInitPlcTypeError(const std::wstring& detail);
  ~ExceptionInitPlcTypeError() override;
};

class ExceptionInitUserCancelError : public ExceptionInitError {
 public:
  ExceptionInitUserCancelError();
  ~ExceptionInitUserCancelError() override;
};

class ExceptionInitUploadDataError : public ExceptionInitError {
 public:
  ExceptionInitUploadDataError();
  ~ExceptionInitUploadDataError() override;
};

class ExceptionInitDownloadDataError : public ExceptionInitError {
 public:
  ExceptionInitDownloadDataError();
  ~ExceptionInitDownloadDataError() override;
};

// The configuration could be written nowhere: the detail names each place tried and why.
class ExceptionSaveSettingsError : public ExceptionError {
 public:
  // Derives straight from ExceptionError, so no group handler takes it; its only constructor needs
  // the detail.
  explicit ExceptionSaveSettingsError(const std::wstring& detail);
  ~ExceptionSaveSettingsError() override;
};


// Builders of the classes that carry a detail text; each detail line starts with "\r\n  ".
ExceptionLogicError MakeLogicError(const std::wstring& detail);
// Each builder returns by value, so a call site writes throw MakeParseXmlError(...). The object
// thrown is exactly the class named in the return type.
ExceptionParseXmlError MakeParseXmlError(const std::wstring& detail);
ExceptionParseLibraryError MakeParseLibraryError(const std::wstring& detail);
// Returns the Pmw group class itself, so only a handler of ExceptionParseBinaryPmwError or one of
// its bases takes the object; handlers of the Param or Dictate subclasses do not.
ExceptionParseBinaryPmwError MakeParseBinaryPmwError(const std::wstring& detail);

}  // namespace Brenno
