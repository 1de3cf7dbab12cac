/*
 * Moves Unicode text and the workbench's private byte block between the core and the system
 * clipboard through Qt. Each put builds a new QMimeData with the text or block, adds an optional
 * payload under a second format, and hands the whole to the clipboard in one call. Each get reads
 * one format and answers nullopt when there is no clipboard or it lacks that format. KeptClipSalt
 * reads the salt kept in the user profile as hexadecimal text, or makes and stores a new one.
 */
#include "ui/shell/qt_clipboard_service.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QRandomGenerator>

#include <algorithm>

namespace Brenno {

namespace {
QString PrivateFormat() { return QString::fromLatin1(kPrivateClipboardFormatName); }

// The bytes under the format, when there are any.
void SetBytes(QMimeData& data, const QString& format, const std::vector<uint8_t>& bytes) {
  // An empty payload adds no format, so the matching get answers nullopt rather than an empty
  // vector.
  if (bytes.empty()) return;
  data.setData(format, QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
}

// What the clipboard offers under the format; nullopt when it offers none.
std::optional<std::vector<uint8_t>> OfferedBytes(const QString& format) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  const QMimeData* data = clipboard != nullptr ? clipboard->mimeData() : nullptr;
  if (data == nullptr || !data->hasFormat(format)) return std::nullopt;
  const QByteArray bytes = data->data(format);
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

}  // namespace

bool QtClipboardService::PutText(const std::wstring& text) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr) return false;
  // The clipboard takes ownership of the QMimeData passed to setMimeData, so it is not deleted
  // here.
  auto* data = new QMimeData;
  data->setText(QString::fromStdWString(text));
  clipboard->setMimeData(data);
  return true;
}

std::optional<std::wstring> QtClipboardService::GetText() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  const QMimeData* data = clipboard != nullptr ? clipboard->mimeData() : nullptr;
  if (data == nullptr || !data->hasText()) return std::nullopt;
  return data->text().toStdWString();
}

bool QtClipboardService::PutTextWithPayload(const std::wstring& text, const std::vector<uint8_t>& payload) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr) return false;
  auto* data = new QMimeData;
  data->setText(QString::fromStdWString(text));
  SetBytes(*data, QString::fromLatin1(kStlTextPayloadFormat), payload);
  clipboard->setMimeData(data);
  return true;
}

std::optional<std::vector<uint8_t>> QtClipboardService::GetTextPayload() {
  return OfferedBytes(QString::fromLatin1(kStlTextPayloadFormat));
}

bool QtClipboardService::PutPrivateBlock(const std::vector<uint8_t>& block) {
  // The empty payload makes SetBytes add nothing, so the block goes alone.
  return PutPrivateBlockWithPayload(block, {});
}

bool QtClipboardService::PutPrivateBlockWithPayload(const std::vector<uint8_t>& block,
                                                    const std::vector<uint8_t>& payload) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr) return false;
  auto* data = new QMimeData;
  // The block is set directly, without the empty check that SetBytes makes for the payload.
  data->setData(PrivateFormat(), QByteArray(reinterpret_cast<const char*>(block.data()), static_cast<qsizetype>(block.size())));
  SetBytes(*data, QString::fromLatin1(kClipBlockPayloadFormat), payload);
  clipboard->setMimeData(data);
  return true;
}

std::optional<std::vector<uint8_t>> QtClipboardService::GetPrivateBlock() { return OfferedBytes(PrivateFormat()); }

std::optional<std::vector<uint8_t>> QtClipboardService::GetPrivateBlockPayload() {
  return OfferedBytes(QString::fromLatin1(kClipBlockPayloadFormat));
}

ClipSalt KeptClipSalt(QSettings& profile) {
  const QString key = QStringLiteral("Clipboard/Salt");
  // Kept as its bytes in hexadecimal digits; anything else (a value damaged, a salt of nothing but
  // zeros) is no salt.
  const QString kept = profile.value(key).toString();
  ClipSalt salt{};
  // Needs exactly two hexadecimal digits per salt byte; a value one digit short or with any other
  // character fails here, and a new salt is made below.
  const bool whole = kept.size() == static_cast<qsizetype>(salt.size() * 2) &&
                     std::all_of(kept.begin(), kept.end(), [](QChar c) {
                       return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
                     });
  if (whole) {
    const QByteArray bytes = QByteArray::fromHex(kept.toLatin1());
    // The length check above makes fromHex give exactly salt.size() bytes, so the copy fills the
    // salt without running past it.
    std::copy(bytes.begin(), bytes.end(), salt.begin());
    if (std::any_of(salt.begin(), salt.end(), [](uint8_t byte) { return byte != 0; })) return salt;
  }
  // Draws again while every byte is zero, because such a value would be rejected as no salt when
  // read back.
  do {
    for (uint8_t& byte : salt) byte = static_cast<uint8_t>(QRandomGenerator::system()->bounded(256));
  } while (std::all_of(salt.begin(), salt.end(), [](uint8_t byte) { return byte == 0; }));
  profile.setValue(key, QString::fromLatin1(
                            QByteArray(reinterpret_cast<const char*>(salt.data()), static_cast<qsizetype>(salt.size()))
                                .toHex()));
  // Writes the new salt to storage at once, so a later read of the profile finds the same salt.
  profile.sync();
  return salt;
}

}  // namespace Brenno
