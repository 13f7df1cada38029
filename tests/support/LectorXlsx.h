#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// One part of a written workbook ("xl/worksheets/sheet1.xml", "xl/sharedStrings.xml"…), read
// straight from the zip, so tests check the file without a spreadsheet program. Empty when the
// file or that piece is missing.
QByteArray ParteDeXlsx(const QString& xlsx, const char* nombre);

// The cells of sheet n (from 1) as a reader sees them, one "B5 s3 text" per cell in order: its
// place, its style and its value, texts shared or written in the row read the same.
QStringList CeldasDeXlsx(const QString& xlsx, int n);
