#pragma once
// How an imported file's book is named: the source's file name with its
// extension, every "." turned into "_", then ".book"; when that name is
// taken, " - 01", " - 02" ... " - 09", " - 10" ... is added before ".book".
// The name never holds a folder separator, never starts with a dot (so it
// is never hidden), and is shortened to fit the file system's limit.
#include <cstddef>
#include <string>

// The name part of the book for a source path ("story.part.html" gives
// "story_part_html").
std::u16string BookStem(const std::u16string& sourcePath);

// "<stem>.book" or "<stem> - NN.book" for number n > 0, the stem shortened
// at a character boundary so that the whole name takes at most maxBytes
// bytes in UTF-8.
std::u16string BookFileName(const std::u16string& stem, unsigned number, size_t maxBytes);

// The first free book path in the folder (which ends in '/') for the
// source. Raises IoFailure when no free name is found.
std::u16string BookPathForSource(const std::u16string& booksFolder, const std::u16string& sourcePath);
