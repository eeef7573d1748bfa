/*
 * Turns numeric codes back into tag and attribute names for two vocabularies: a package one
 * (Dublin Core metadata, manifest, spine, guide) and HTML. Package tags, package attributes and
 * HTML tags are dense arrays indexed by code, where an empty entry or a code past the end gives
 * nullptr. HTML attribute codes depend on the tag: the tag's own list in kTagAttributes, found by
 * the same number that indexes kHtmlTags, is tried first, then the list shared by every tag. All
 * lookups read constant tables only, so the functions keep no state and need no order of calls.
 */
#include "formats/LitNameTables.h"

#include <algorithm>
#include <iterator>
#include <span>

namespace {

// One code-to-name pair of an HTML attribute list.
struct AttributeName {
    uint32_t code;
    // Points at a string literal; every entry in the tables here has a name.
    const char* name;
};

// Binds an HTML tag code, its index in kHtmlTags, to that tag's own attribute list; several tags
// may share one list.
struct TagAttributes {
    uint32_t tag;
    // A view over one of the constant arrays, so no list is copied and each keeps static storage.
    std::span<const AttributeName> names;
};

// Tag and package attribute numbers index these arrays directly; an empty
// string marks a number the format leaves unused.
constexpr const char* kPackageTags[43] = {
    "", "package", "dc:Title", "dc:Creator", "", "", "", "", "", "", "", "", "", "", "", "",
    "manifest", "item", "spine", "itemref", "metadata", "dc-metadata", "dc:Subject", "dc:Description",
    "dc:Publisher", "dc:Contributor", "dc:Date", "dc:Type", "dc:Format", "dc:Identifier", "dc:Source",
    "dc:Language", "dc:Relation", "dc:Coverage", "dc:Rights", "x-metadata", "meta", "tours", "tour", "site",
    "guide", "reference", ""};

// Indexed by attribute code like kPackageTags: 6 gives "id", 7 "href", 8 "media-type", and codes 0
// to 2 give nothing.
constexpr const char* kPackageAttributes[23] = {
    "", "", "", "<guid", "<minimum_level", "<attr5", "id", "href", "media-type", "fallback", "idref",
    "xmlns:dc", "xmlns:oebpackage", "role", "file-as", "event", "scheme", "title", "type",
    "unique-identifier", "name", "content", "xml:lang"};

// Indexed by tag code: 3 is "a", 16 "body", 74 "p"; codes 0 to 2, 25, 26, 41 and 108 are empty and
// give nullptr.
constexpr const char* kHtmlTags[109] = {
    "", "", "", "a", "acronym", "address", "applet", "area", "b", "base", "basefont", "bdo", "bgsound",
    "big", "blink", "blockquote", "body", "br", "button", "caption", "center", "cite", "code", "col",
    "colgroup", "", "", "dd", "del", "dfn", "dir", "div", "dl", "dt", "em", "embed", "fieldset", "font",
    "form", "frame", "frameset", "", "h1", "h2", "h3", "h4", "h5", "h6", "head", "hr", "html", "i",
    "iframe", "img", "input", "ins", "kbd", "label", "legend", "li", "link", "tag61", "map", "tag63",
    "tag64", "meta", "nextid", "nobr", "noembed", "noframes", "noscript", "object", "ol", "option", "p",
    "param", "plaintext", "pre", "q", "rp", "rt", "ruby", "s", "samp", "script", "select", "small", "span",
    "strike", "strong", "style", "sub", "sup", "table", "tbody", "tc", "td", "textarea", "tfoot", "th",
    "thead", "title", "tr", "tt", "u", "ul", "var", "wbr", ""};

// Attributes every HTML tag understands, in ascending order.
constexpr AttributeName kCommonAttributes[] = {
    {32784, "tabindex"}, {32838, "title"}, {32843, "style"}, {32845, "disabled"}, {33770, "class"},
    {33771, "id"}, {33790, "datafld"}, {33791, "datasrc"}, {33792, "dataformatas"}, {34774, "accesskey"},
    {37778, "lang"}, {37869, "language"}, {37886, "dir"}, {38769, "onmouseover"}, {38770, "onmouseout"},
    {38771, "onmousedown"}, {38772, "onmouseup"}, {38773, "onmousemove"}, {38774, "onkeydown"},
    {38775, "onkeyup"}, {38776, "onkeypress"}, {38777, "onclick"}, {38778, "ondblclick"}, {38782, "onhelp"},
    {38783, "onfocus"}, {38784, "onblur"}, {38787, "onrowexit"}, {38788, "onrowenter"},
    {38790, "onbeforeupdate"}, {38791, "onafterupdate"}, {38794, "onreadystatechange"}, {38800, "onscroll"},
    {38804, "ondragstart"}, {38805, "onresize"}, {38806, "onselectstart"}, {38807, "onerrorupdate"},
    {38809, "ondatasetchanged"}, {38810, "ondataavailable"}, {38811, "ondatasetcomplete"},
    {38812, "onfilterchange"}, {38815, "onlosecapture"}, {38816, "onpropertychange"}, {38818, "ondrag"},
    {38819, "ondragend"}, {38820, "ondragenter"}, {38821, "ondragover"}, {38822, "ondragleave"},
    {38823, "ondrop"}, {38824, "oncut"}, {38825, "oncopy"}, {38826, "onpaste"}, {38827, "onbeforecut"},
    {38828, "onbeforecopy"}, {38829, "onbeforepaste"}, {38831, "onrowsdelete"}, {38832, "onrowsinserted"},
    {38833, "oncellchange"}, {38834, "oncontextmenu"}, {38838, "onbeforeeditfocus"}};

// The attributes particular to single tags. Where a tag's own map names a
// number exactly as the common map does (title, style, class and id on
// most tags), the entry is left to the common map, which gives the same
// name. Several tags share one list; within a list the first entry for a
// number wins.
// a
constexpr AttributeName kA[] = {
    {1, "href"}, {1004, "target"}, {1006, "rel"}, {1007, "rev"},
    {1008, "urn"}, {1009, "methods"}, {32769, "name"}};
// address, blockquote, br, center, tag61, plaintext, pre
constexpr AttributeName kAddressLike[] = {
    {37785, "clear"}};
// applet, object
constexpr AttributeName kAppletObject[] = {
    {32769, "name"}, {32774, "width"}, {32775, "height"}, {32842, "align"},
    {35771, "classid"}, {35772, "data"}, {35775, "codebase"}, {35776, "codetype"},
    {35777, "code"}, {35778, "type"}, {35781, "vspace"}, {35782, "hspace"},
    {38798, "onerror"}};
// area
constexpr AttributeName kArea[] = {
    {1, "href"}, {1002, "shape"}, {1003, "coords"}, {1005, "target"},
    {1006, "alt"}, {1007, "nohref"}};
// base
constexpr AttributeName kBase[] = {
    {1004, "href"}, {1005, "target"}};
// basefont
constexpr AttributeName kBasefont[] = {
    {37771, "color"}, {37787, "face"}, {37795, "size"}};
// bgsound
constexpr AttributeName kBgsound[] = {
    {1002, "src"}, {1003, "loop"}, {1004, "volume"}, {1005, "balance"}};
// body
constexpr AttributeName kBody[] = {
    {2011, "link"}, {2012, "alink"}, {2013, "vlink"}, {37770, "background"},
    {37771, "text"}, {37774, "nowrap"}, {37806, "topmargin"}, {37807, "rightmargin"},
    {37808, "bottommargin"}, {37809, "leftmargin"}, {37814, "bgproperties"}, {37848, "scroll"},
    {38779, "onselect"}, {38801, "onload"}, {38802, "onunload"}, {38808, "onbeforeunload"},
    {38835, "onbeforeprint"}, {38836, "onafterprint"}, {65036, "bgcolor"}};
// button
constexpr AttributeName kButton[] = {
    {2001, "type"}, {32769, "name"}};
// caption, tc
constexpr AttributeName kCaptionTc[] = {
    {32841, "align"}, {37800, "valign"}};
// col, colgroup
constexpr AttributeName kColColgroup[] = {
    {1002, "span"}, {32774, "width"}, {32841, "align"}, {37800, "valign"},
    {65036, "bgcolor"}};
// dd, dt
constexpr AttributeName kDdDt[] = {
    {37774, "nowrap"}};
// div
constexpr AttributeName kDiv[] = {
    {32841, "align"}, {37774, "nowrap"}};
// dl
constexpr AttributeName kDl[] = {
    {1002, "compact"}};
// embed
constexpr AttributeName kEmbed[] = {
    {32769, "name"}, {32774, "width"}, {32775, "height"}, {32842, "align"},
    {35773, "palette"}, {35774, "pluginspage"}, {35775, "codebase"}, {35775, "src"},
    {35777, "units"}, {35778, "type"}, {35779, "hidden"}};
// fieldset, legend
constexpr AttributeName kFieldsetLegend[] = {
    {32842, "align"}};
// font
constexpr AttributeName kFont[] = {
    {37771, "color"}, {37787, "face"}, {37788, "size"}};
// form
constexpr AttributeName kForm[] = {
    {1002, "action"}, {1004, "enctype"}, {1005, "method"}, {1007, "target"},
    {1012, "accept-charset"}, {32769, "name"}, {38780, "onsubmit"}, {38781, "onreset"}};
// frame
constexpr AttributeName kFrame[] = {
    {32769, "name"}, {35769, "src"}, {35771, "border"}, {35772, "frameborder"},
    {35773, "framespacing"}, {35774, "marginwidth"}, {35775, "marginheight"}, {35776, "noresize"},
    {35777, "scrolling"}, {36770, "bordercolor"}};
// frameset
constexpr AttributeName kFrameset[] = {
    {1001, "rows"}, {1002, "cols"}, {1003, "border"}, {1004, "bordercolor"},
    {1005, "frameborder"}, {1006, "framespacing"}, {32769, "name"}, {38801, "onload"},
    {38802, "onunload"}, {38808, "onbeforeunload"}, {38835, "onbeforeprint"}, {38836, "onafterprint"}};
// h1, h2, h3, h4, h5, h6, p
constexpr AttributeName kH1Like[] = {
    {32841, "align"}, {37785, "clear"}};
// hr
constexpr AttributeName kHr[] = {
    {1002, "noshade"}, {32774, "width"}, {32775, "size"}, {32841, "align"},
    {37771, "color"}};
// iframe
constexpr AttributeName kIframe[] = {
    {32769, "name"}, {32774, "width"}, {32775, "height"}, {32842, "align"},
    {35769, "src"}, {35771, "border"}, {35772, "frameborder"}, {35773, "framespacing"},
    {35774, "marginwidth"}, {35775, "marginheight"}, {35776, "noresize"}, {35777, "scrolling"},
    {36770, "vspace"}, {36771, "hspace"}};
// img
constexpr AttributeName kImg[] = {
    {1003, "alt"}, {1004, "src"}, {1005, "border"}, {1006, "vspace"},
    {1007, "hspace"}, {1008, "lowsrc"}, {1009, "vrml"}, {1010, "dynsrc"},
    {1012, "loop"}, {1014, "start"}, {2003, "ismap"}, {2009, "usemap"},
    {32769, "name"}, {32774, "width"}, {32775, "height"}, {32842, "align"},
    {38797, "onabort"}, {38798, "onerror"}, {38801, "onload"}};
// input
constexpr AttributeName kInput[] = {
    {2001, "type"}, {2003, "size"}, {2004, "maxlength"}, {2006, "readonly"},
    {2008, "indeterminate"}, {2010, "checked"}, {2011, "alt"}, {2012, "src"},
    {2013, "border"}, {2014, "vspace"}, {2015, "hspace"}, {2016, "lowsrc"},
    {2017, "vrml"}, {2018, "dynsrc"}, {2020, "loop"}, {2021, "start"},
    {32769, "name"}, {32774, "width"}, {32775, "height"}, {32842, "align"},
    {37870, "value"}, {38779, "onselect"}, {38797, "onabort"}, {38798, "onerror"},
    {38799, "onchange"}, {38801, "onload"}};
// label
constexpr AttributeName kLabel[] = {
    {1001, "for"}};
// li
constexpr AttributeName kLi[] = {
    {1002, "value"}, {37786, "type"}};
// link
constexpr AttributeName kLink[] = {
    {1006, "href"}, {1007, "rel"}, {1008, "rev"}, {1009, "type"},
    {1017, "media"}, {1018, "target"}, {38798, "onerror"}, {38801, "onload"}};
// map
constexpr AttributeName kMap[] = {
    {32769, "name"}};
// tag63
constexpr AttributeName kTag63[] = {
    {6001, "scrolldelay"}, {6002, "direction"}, {6003, "behavior"}, {6004, "scrollamount"},
    {6005, "loop"}, {6006, "vspace"}, {6007, "hspace"}, {6008, "truespeed"},
    {32774, "width"}, {32775, "height"}, {38789, "onbounce"}, {38795, "onfinish"},
    {38796, "onstart"}, {65036, "bgcolor"}};
// meta
constexpr AttributeName kMeta[] = {
    {1002, "http-equiv"}, {1003, "content"}, {1004, "url"}, {1014, "charset"},
    {32769, "name"}};
// nextid
constexpr AttributeName kNextid[] = {
    {1013, "n"}};
// ol
constexpr AttributeName kOl[] = {
    {1003, "compact"}, {1004, "start"}, {37786, "type"}};
// option
constexpr AttributeName kOption[] = {
    {1002, "selected"}, {1003, "value"}};
// script
constexpr AttributeName kScript[] = {
    {1002, "src"}, {1005, "for"}, {1006, "event"}, {1008, "defer"},
    {1010, "type"}, {38798, "onerror"}};
// select
constexpr AttributeName kSelect[] = {
    {1003, "size"}, {1004, "multiple"}, {32769, "name"}, {38799, "onchange"}};
// style
constexpr AttributeName kStyle[] = {
    {1003, "type"}, {1007, "media"}, {38798, "onerror"}, {38801, "onload"}};
// table
constexpr AttributeName kTable[] = {
    {1002, "cols"}, {1003, "border"}, {1004, "rules"}, {1005, "frame"},
    {1006, "cellspacing"}, {1007, "cellpadding"}, {1018, "datapagesize"}, {32774, "width"},
    {32775, "height"}, {32842, "align"}, {37770, "background"}, {37797, "bordercolor"},
    {37798, "bordercolorlight"}, {37799, "bordercolordark"}, {65036, "bgcolor"}};
// tbody, tfoot, thead
constexpr AttributeName kTbodyTfootThead[] = {
    {32841, "align"}, {37800, "valign"}, {65036, "bgcolor"}};
// td, th
constexpr AttributeName kTdTh[] = {
    {2002, "rowspan"}, {2003, "colspan"}, {32774, "width"}, {32775, "height"},
    {32841, "align"}, {37770, "background"}, {37774, "nowrap"}, {37797, "bordercolor"},
    {37798, "bordercolorlight"}, {37799, "bordercolordark"}, {37800, "valign"}, {65036, "bgcolor"}};
// textarea
constexpr AttributeName kTextarea[] = {
    {7002, "rows"}, {7003, "cols"}, {7004, "wrap"}, {7005, "readonly"},
    {32769, "name"}, {38779, "onselect"}, {38799, "onchange"}};
// tr
constexpr AttributeName kTr[] = {
    {32775, "height"}, {32841, "align"}, {37797, "bordercolor"}, {37798, "bordercolorlight"},
    {37799, "bordercolordark"}, {37800, "valign"}, {65036, "bgcolor"}};
// ul
constexpr AttributeName kUl[] = {
    {1003, "compact"}, {37786, "type"}};

// Searched linearly by tag code, which must equal the tag's index in kHtmlTags (3 for a, 74 for
// p); a tag absent here, such as b (8), is resolved from the common list alone. Only the first
// entry with a given tag is ever used.
constexpr TagAttributes kTagAttributes[] = {
    {3, kA},  // a
    {5, kAddressLike},  // address
    {6, kAppletObject},  // applet
    {7, kArea},  // area
    {9, kBase},  // base
    {10, kBasefont},  // basefont
    {12, kBgsound},  // bgsound
    {15, kAddressLike},  // blockquote
    {16, kBody},  // body
    {17, kAddressLike},  // br
    {18, kButton},  // button
    {19, kCaptionTc},  // caption
    {20, kAddressLike},  // center
    {23, kColColgroup},  // col
    {24, kColColgroup},  // colgroup
    {27, kDdDt},  // dd
    {31, kDiv},  // div
    {32, kDl},  // dl
    {33, kDdDt},  // dt
    {35, kEmbed},  // embed
    {36, kFieldsetLegend},  // fieldset
    {37, kFont},  // font
    {38, kForm},  // form
    {39, kFrame},  // frame
    {40, kFrameset},  // frameset
    {42, kH1Like},  // h1
    {43, kH1Like},  // h2
    {44, kH1Like},  // h3
    {45, kH1Like},  // h4
    {46, kH1Like},  // h5
    {47, kH1Like},  // h6
    {49, kHr},  // hr
    {52, kIframe},  // iframe
    {53, kImg},  // img
    {54, kInput},  // input
    {57, kLabel},  // label
    {58, kFieldsetLegend},  // legend
    {59, kLi},  // li
    {60, kLink},  // link
    {61, kAddressLike},  // tag61
    {62, kMap},  // map
    {63, kTag63},  // tag63
    {65, kMeta},  // meta
    {66, kNextid},  // nextid
    {71, kAppletObject},  // object
    {72, kOl},  // ol
    {73, kOption},  // option
    {74, kH1Like},  // p
    {76, kAddressLike},  // plaintext
    {77, kAddressLike},  // pre
    {84, kScript},  // script
    {85, kSelect},  // select
    {90, kStyle},  // style
    {93, kTable},  // table
    {94, kTbodyTfootThead},  // tbody
    {95, kCaptionTc},  // tc
    {96, kTdTh},  // td
    {97, kTextarea},  // textarea
    {98, kTbodyTfootThead},  // tfoot
    {99, kTdTh},  // th
    {100, kTbodyTfootThead},  // thead
    {102, kTr},  // tr
    {105, kUl},  // ul
};

// Scans in list order, so within a list the first entry with the code wins; nullptr when no entry
// has it.
const char* FindAttribute(std::span<const AttributeName> names, uint32_t code)
{
    const auto it = std::find_if(names.begin(), names.end(), [code](const AttributeName& a) { return a.code == code; });
    return it != names.end() ? it->name : nullptr;
}

// N is the array's declared size, so the bound check follows the declaration rather than a
// separate count.
template <size_t N>
const char* NameAt(const char* const (&names)[N], uint32_t code)
{
    // Codes past the end and codes whose entry is empty both give nullptr, so callers test one
    // value for an unknown code. Example: LitPackageTagName(2) gives "dc:Title", while 4 and 43
    // give nullptr.
    if (code >= N || names[code][0] == '\0')
        return nullptr;
    return names[code];
}

}  // namespace

const char* LitPackageTagName(uint32_t code)
{
    return NameAt(kPackageTags, code);
}

const char* LitPackageAttributeName(uint32_t code)
{
    return NameAt(kPackageAttributes, code);
}

const char* LitHtmlTagName(uint32_t code)
{
    return NameAt(kHtmlTags, code);
}

// Example: tag 3 (a) with code 1 gives "href" from kA; tag 3 with 33770 is not in kA and falls
// through to "class" from the common list; tag 8 (b) has no own list, so only common codes
// resolve. An unknown code gives nullptr.
const char* LitHtmlAttributeName(uint32_t tag, uint32_t code)
{
    const auto own = std::find_if(std::begin(kTagAttributes), std::end(kTagAttributes),
        [tag](const TagAttributes& t) { return t.tag == tag; });
    if (own != std::end(kTagAttributes)) {
        // The tag's own list is tried first, so for any code both lists hold, the tag's own name
        // wins.
        if (const char* name = FindAttribute(own->names, code))
            return name;
    }
    // Reached when the tag has no own list or its list lacks the code.
    return FindAttribute(kCommonAttributes, code);
}
