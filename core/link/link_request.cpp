/*
 * Splits a request into frames sized by the PLC type of the last project and exchanges them one at
 * a time. Each frame is retried up to AttemptsPerFrame times, with a pause between tries.
 * ExchangeFrames is the loop shared by both request kinds. For each frame it records the position
 * in the LinkTask, takes any cancel request, builds the frame data and appends what the exchange
 * leaves in that buffer to the result. The LinkTask's title and position feed the progress bar,
 * the retry lines in the output and the detail added to errors.
 */
#include "core/link/link_request.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "core/link/app_environment.h"
#include "core/link/comm_port.h"
#include "core/env/exception_error.h"
#include "core/env/language.h"
#include "core/env/plc_type.h"
#include "core/link/link_frame.h"
#include "core/link/link_ui.h"
#include "core/project/project.h"

namespace Brenno {

namespace {

// Frame indexes count in 15 bits; bit 15 marks the last frame.
constexpr int kMaxFrames = 0x8000;

// The frame loop shared by both request kinds. `frameData(i)` gives the data of frame i.
template <class FrameData>
std::vector<uint8_t> ExchangeFrames(AppEnvironment& env, LinkTask& task, LinkSettings& settings, uint16_t code,
                                    uint16_t parameter, int frameCount, FrameData frameData) {
  // Indexes count in 15 bits, so at most 0x8000 frames, numbered 0 to 0x7FFF.
  if (frameCount > kMaxFrames) throw ExceptionLogicError();
  std::vector<uint8_t> result;
  for (int i = 0; i < frameCount; ++i) {
    task.SetFrame(frameCount, i);
    // Only the last frame carries the flag. With 3 frames the indexes are 0, 1 and 2 |
    // kLastFrameFlag.
    const uint16_t index = static_cast<uint16_t>(i | (i == frameCount - 1 ? kLastFrameFlag : 0));
    // Counts the failed tries of this frame only; it starts again at zero for each frame.
    int failed = 0;
    for (;;) {
      // exchange(0) reads and clears the flag in one step, so one cancel ends only the request
      // that finds it.
      if (settings.CancelRequest.exchange(0) != 0) throw ExceptionExchUserCancelError();
      // Built anew on every try, because the exchange leaves the reply in `data`. A failed try
      // must not resend a partial reply.
      std::vector<uint8_t> data = frameData(i);
      try {
        ExchangePacket(env, settings, code, parameter, index, data);
        result.insert(result.end(), data.begin(), data.end());
        break;
      } catch (ExceptionExchPackReceiveCodeError& refusal) {
        task.ReportRetry(frameCount, i, refusal);
        refusal.AppendDetail(task.Describe());
        throw;
      } catch (const ExceptionExchError& error) {
        task.ReportRetry(frameCount, i, error);
        ++failed;
        // With the default of 3, the third failure of a frame ends the request. A setting of 0 or
        // less ends it at the first failure.
        if (failed >= settings.AttemptsPerFrame) {
          // Nothing ever came back on the pipe or serial line: the PLC is not on this port (or
          // not on), which the user is told with where to choose another.
          if (!env.Port.Answered && (env.Port.PortKind == kPortKindPipe || env.Port.PortKind == kPortKindSerial)) {
            ExceptionExchNoAnswerError silent(ShownPortName(env.Port));
            silent.AppendDetail(task.Describe());
            throw silent;
          }
          // Any other last failure goes up as the ExceptionExchError that PlainExchError builds
          // from it, with the frame position appended.
          ExceptionExchError last = PlainExchError(error);
          last.AppendDetail(task.Describe());
          throw last;
        }
      }
      // A negative pause setting counts as no pause.
      std::this_thread::sleep_for(std::chrono::milliseconds(std::max(settings.RetryPauseMs, 0)));
    }
  }
  return result;
}

// Throws before any exchange when the PLC type lacks the code. The message carries the task title.
void CheckSupported(const AppEnvironment& env, const LinkTask& task, uint16_t code) {
  if (!IsPackCodeSupported(env, code)) throw ExceptionExchUnsupportedPackCodeError(task.Describe());
}

}  // namespace

LinkTask::LinkTask(bool show, std::wstring title) : Show(show), Title(std::move(title)) {}

// When shown, the bar is set to 100 of 100 with no text, however the task ends, including by an
// exception.
LinkTask::~LinkTask() {
  if (!Show) return;
  if (LinkUiServices* ui = InstalledLinkUiServices()) ui->UpdProgress(ProgressInfo{std::wstring(), 100, 100});
}

// For example, title "Upload" at index 0 of 3 gives "Upload (1/3)".
std::wstring LinkTask::PositionText() const {
  return Title + L" (" + std::to_wstring(FrameIndex + 1) + L"/" + std::to_wstring(FrameCount) + L")";
}

void LinkTask::SetFrame(int frameCount, int frameIndex) {
  FrameCount = frameCount;
  FrameIndex = frameIndex;
  if (!Show) return;
  LinkUiServices* ui = InstalledLinkUiServices();
  if (ui == nullptr) return;
  // Percent moves linearly from StartPercent to EndPercent. With 0 and 100, frame index 2 of 4
  // gives 50. The 64-bit product keeps large frame counts from overflowing.
  int percent = StartPercent;
  if (frameCount > 0) {
    percent = static_cast<int>(StartPercent +
                               static_cast<int64_t>(EndPercent - StartPercent) * frameIndex / frameCount);
  }
  ui->UpdProgress(ProgressInfo{PositionText(), percent, 100});
}

// Starts on a new, indented line so it can be appended to an error message. The position is added
// only once SetFrame or ReportRetry has set both values.
std::wstring LinkTask::Describe() const {
  std::wstring text = L"\r\n    " + Title;
  if (FrameIndex != -1 && FrameCount != -1) {
    text += L" (" + std::to_wstring(FrameIndex + 1) + L"/" + std::to_wstring(FrameCount) + L")";
  }
  return text;
}

// Records the position even when hidden, so a following Describe names the frame that failed.
void LinkTask::ReportRetry(int frameCount, int frameIndex, const ExceptionError& error) {
  FrameCount = frameCount;
  FrameIndex = frameIndex;
  if (!Show) return;
  LinkUiServices* ui = InstalledLinkUiServices();
  if (ui == nullptr) return;
  ui->AppendOutputLine(PositionText() + L" : " + PickText(L"Communication Retry", L"通讯重试") + L" (" +
                       error.Message() + L")");
}

const PlcType& CurrentLinkPlcType(const AppEnvironment& env) {
  // The PLC type always comes from the last project in the list. No project, or a project without
  // a type, is a logic error.
  if (env.ProjectList.empty() || env.ProjectList.back().Type == nullptr) throw ExceptionLogicError();
  return *env.ProjectList.back().Type;
}

bool IsPackCodeSupported(const AppEnvironment& env, uint16_t code) {
  return CurrentLinkPlcType(env).IsPackCodeSupported(code);
}

int CurrentFrameSize(const AppEnvironment& env) {
  const int size = CurrentLinkPlcType(env).Description.ExchPackSize;
  // A size of at least 1 keeps the frame-count division below, and the capacity division in the
  // monitor, meaningful.
  if (size < 1) throw ExceptionLogicError();
  return size;
}

void RunLinkRequest(AppEnvironment& env, LinkTask& task, std::vector<uint8_t>& data, LinkSettings& settings,
                    uint16_t code, uint16_t parameter) {
  CheckSupported(env, task, code);
  const size_t frameSize = static_cast<size_t>(CurrentFrameSize(env));
  // Rounds up. For example, 10 bytes with a frame size of 4 gives 3 frames of 4, 4 and 2 bytes.
  // Empty data still sends one empty frame.
  const size_t count = data.empty() ? 1 : (data.size() + frameSize - 1) / frameSize;
  // Checked in size_t, before the count is narrowed to int.
  if (count > static_cast<size_t>(kMaxFrames)) throw ExceptionLogicError();
  std::vector<uint8_t> reply =
      ExchangeFrames(env, task, settings, code, parameter, static_cast<int>(count), [&](int i) {
        // Clamping both ends keeps every slice inside the data. Only the last slice can be short.
        const size_t begin = std::min(data.size(), static_cast<size_t>(i) * frameSize);
        const size_t end = std::min(data.size(), begin + frameSize);
        return std::vector<uint8_t>(data.begin() + static_cast<std::ptrdiff_t>(begin),
                                    data.begin() + static_cast<std::ptrdiff_t>(end));
      });
  // On success the caller's data is replaced by all replies in frame order. On an exception it is
  // left as it was.
  data = std::move(reply);
}

void RunLinkReadFrames(AppEnvironment& env, LinkSettings& settings, std::vector<uint8_t>& reply, LinkTask& task,
                       uint16_t code, int frameCount, uint16_t parameter) {
  CheckSupported(env, task, code);
  // `reply` must come in empty. A frame count of zero or less returns it empty without any
  // exchange, but only after the support check.
  if (!reply.empty()) throw ExceptionLogicError();
  if (frameCount <= 0) return;
  reply = ExchangeFrames(env, task, settings, code, parameter, frameCount, [](int) { return std::vector<uint8_t>(); });
}

}  // namespace Brenno
