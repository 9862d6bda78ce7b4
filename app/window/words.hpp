// Words the window says in more than one place.
#pragma once

#include <QString>

namespace dovrel {

// "1 sample", "2 samples": a count and its noun, plural but for one.
inline QString counted(qint64 count, const QString& noun) {
  return QStringLiteral("%1 %2%3")
      .arg(count)
      .arg(noun, count == 1 ? QString() : QStringLiteral("s"));
}

}  // namespace dovrel
