// The keys typed while a refused text waits in its editor, held back: once the user corrects the
// text or gives it up they go in, in order, as if typed then. The program editor and the tables
// hold them so; each says which of its keys end a text (Return there, a key that goes on from a
// table's cell here).
#pragma once

#include <QKeyEvent>
#include <QString>

#include <string>
#include <vector>

namespace Brenno {

struct HeldKey {
  int Key = 0;
  Qt::KeyboardModifiers Modifiers;
  QString Text;
  // The key ends the text typed before it.
  bool EndsText = false;
};

HeldKey HoldKey(const QKeyEvent& key, bool endsText);

// The texts the keys type, each ended by a key that ends a text (the last maybe not yet); a key
// that ends a text with none typed before it adds none.
std::vector<std::wstring> HeldTexts(const std::vector<HeldKey>& keys);

}  // namespace Brenno
