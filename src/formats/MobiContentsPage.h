#pragma once
// Mobipocket books made by converters (and by the Kindle tools) carry a
// generated table-of-contents page, named by the book's guide as "toc":
// a list of links to the chapters, usually at the end. The reader builds
// its own contents list from the headings, so the page is left out of the
// text instead of being read as a last chapter of bare titles.
#include <string>

namespace MobiContentsPage {

// MOBI 6 markup is one document: the guide in its head points at the page
// through an anchor ("#0000011562"), and the page runs to the next page
// break. The page is cut only when it holds links and leaves most of the
// text; otherwise the markup is kept as it is.
void CutFromMarkup(std::string& markup);

}  // namespace MobiContentsPage
