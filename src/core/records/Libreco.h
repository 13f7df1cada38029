#pragma once

#include <QtGlobal>

// The booklet's length, apart from the stock operations so that the schema's indexes can name it
// without depending on them.
namespace stock {

// Tickets to a booklet, and so the longest run a settlement takes.
constexpr qint32 BoletosPorLibreco = 50;

}  // namespace stock
