#pragma once

#include <QByteArray>
#include <QString>

// One part of a written workbook ("xl/worksheets/sheet1.xml", "xl/sharedStrings.xml"…), read
// straight from the zip, so tests check the file without a spreadsheet program. Empty when the
// file or that piece is missing.
QByteArray ParteDeXlsx(const QString& xlsx, const char* nombre);
