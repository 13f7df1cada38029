#pragma once

// How the process keeps the memory it frees.
namespace memoria {

// A list of a few hundred rows grows through blocks of a hundred kilobytes or more. Left to itself
// the C library maps each such block afresh and gives it back when freed, and after the log-in's
// password check (tens of megabytes, freed at once) it also trims the heap on most frees: every
// list read then faults its pages in again, two to four times the read. Called first thing in main,
// this keeps blocks below 32 MB on the heap and up to 64 MB of freed memory for the next use.
void GuardarLoLiberado();

}  // namespace memoria
