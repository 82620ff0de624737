// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Helpers for tests that spoil the picture files the program loads.
#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <functional>

#include "load_error.h"
#include "pictures/asset_pictures.h"

namespace brisko::ui::test {

// The text of the LoadError that `load` throws; empty when it throws none.
inline QString LoadErrorOf(const std::function<void()>& load) {
  try {
    load();
  } catch (const LoadError& error) {
    return QString::fromUtf8(error.what());
  }
  return {};
}

// A copy of the shipped image folder inside `dir`, for a test to spoil.
inline QString CopyOfImageFolder(const QTemporaryDir& dir) {
  const QString folder = dir.path() + "/Image/";
  QDir().mkpath(folder);
  for (const QString& name : QDir(DefaultImageFolder()).entryList(QDir::Files)) {
    QFile::copy(DefaultImageFolder() + name, folder + name);
  }
  return folder;
}

}  // namespace brisko::ui::test
