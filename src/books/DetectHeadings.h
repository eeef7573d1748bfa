#pragma once
// Heading detection over a book file: marks short, title-like paragraphs
// ("CHAPTER 12", "PART II", "2") so that the view can colour them; the rule
// is LumHeadingCandidate's.
#include <cstdint>
#include <vector>

class LumFile;
class LumOpt;
class LumProgress;

// Replaces RecHeadings of the node with one child per heading paragraph
// (type = paragraph index, number = its word count), reading the text
// through the paragraph table of the attached book file. Nothing is
// written: the caller stores the records (through the journal).
// Progress for paragraph i is base + i * span / (entries - 1).
void FindHeadings(LumFile& file, LumOpt& node, const std::vector<uint32_t>& paragIndex, int64_t progressBase,
    int64_t progressSpan, LumProgress* progress);

// The word count of paragraph [start, end) when it is a heading, else 0.
int32_t HeadingWords(LumFile& file, uint32_t start, uint32_t end);
