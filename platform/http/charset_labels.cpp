#include "platform/http/charset_labels.h"

#include <algorithm>
#include <array>
#include <string>

namespace velora::platform {
namespace {

constexpr Encoding kUtf8{"UTF-8", "UTF-8"};
constexpr Encoding kIbm866{"IBM866", "IBM866"};
constexpr Encoding kIso2{"ISO-8859-2", "ISO-8859-2"};
constexpr Encoding kIso3{"ISO-8859-3", "ISO-8859-3"};
constexpr Encoding kIso4{"ISO-8859-4", "ISO-8859-4"};
constexpr Encoding kIso5{"ISO-8859-5", "ISO-8859-5"};
constexpr Encoding kIso6{"ISO-8859-6", "ISO-8859-6"};
constexpr Encoding kIso7{"ISO-8859-7", "ISO-8859-7"};
constexpr Encoding kIso8{"ISO-8859-8", "ISO-8859-8"};
// The same bytes as ISO-8859-8; only the direction of the text differs.
constexpr Encoding kIso8I{"ISO-8859-8-I", "ISO-8859-8"};
constexpr Encoding kIso10{"ISO-8859-10", "ISO-8859-10"};
constexpr Encoding kIso13{"ISO-8859-13", "ISO-8859-13"};
constexpr Encoding kIso14{"ISO-8859-14", "ISO-8859-14"};
constexpr Encoding kIso15{"ISO-8859-15", "ISO-8859-15"};
constexpr Encoding kIso16{"ISO-8859-16", "ISO-8859-16"};
constexpr Encoding kKoi8R{"KOI8-R", "KOI8-R"};
constexpr Encoding kKoi8U{"KOI8-U", "KOI8-U"};
constexpr Encoding kMacintosh{"macintosh", "MACINTOSH"};
constexpr Encoding kWindows874{"windows-874", "CP874"};
constexpr Encoding kWindows1250{"windows-1250", "CP1250"};
constexpr Encoding kWindows1251{"windows-1251", "CP1251"};
constexpr Encoding kWindows1252{"windows-1252", "CP1252"};
constexpr Encoding kWindows1253{"windows-1253", "CP1253"};
constexpr Encoding kWindows1254{"windows-1254", "CP1254"};
constexpr Encoding kWindows1255{"windows-1255", "CP1255"};
constexpr Encoding kWindows1256{"windows-1256", "CP1256"};
constexpr Encoding kWindows1257{"windows-1257", "CP1257"};
constexpr Encoding kWindows1258{"windows-1258", "CP1258"};
constexpr Encoding kMacCyrillic{"x-mac-cyrillic", "MAC-CYRILLIC"};
// A browser reads GBK with its gb18030 decoder.
constexpr Encoding kGbk{"GBK", "GB18030"};
constexpr Encoding kGb18030{"gb18030", "GB18030"};
constexpr Encoding kBig5{"Big5", "BIG5-HKSCS"};
constexpr Encoding kEucJp{"EUC-JP", "EUC-JP"};
constexpr Encoding kIso2022Jp{"ISO-2022-JP", "ISO-2022-JP"};
// Browsers read these two as the Windows code pages that extend them.
constexpr Encoding kShiftJis{"Shift_JIS", "CP932"};
constexpr Encoding kEucKr{"EUC-KR", "CP949"};
constexpr Encoding kReplacement{"replacement", ""};
constexpr Encoding kUtf16Be{"UTF-16BE", "UTF-16BE"};
constexpr Encoding kUtf16Le{"UTF-16LE", "UTF-16LE"};
constexpr Encoding kUserDefined{"x-user-defined", ""};

struct Label {
    std::string_view label;
    const Encoding* encoding;
};

// The Encoding Standard's table of labels.
constexpr std::array kLabels{
    Label{"866", &kIbm866},
    Label{"ansi_x3.4-1968", &kWindows1252},
    Label{"arabic", &kIso6},
    Label{"ascii", &kWindows1252},
    Label{"asmo-708", &kIso6},
    Label{"big5", &kBig5},
    Label{"big5-hkscs", &kBig5},
    Label{"chinese", &kGbk},
    Label{"cn-big5", &kBig5},
    Label{"cp1250", &kWindows1250},
    Label{"cp1251", &kWindows1251},
    Label{"cp1252", &kWindows1252},
    Label{"cp1253", &kWindows1253},
    Label{"cp1254", &kWindows1254},
    Label{"cp1255", &kWindows1255},
    Label{"cp1256", &kWindows1256},
    Label{"cp1257", &kWindows1257},
    Label{"cp1258", &kWindows1258},
    Label{"cp819", &kWindows1252},
    Label{"cp866", &kIbm866},
    Label{"csbig5", &kBig5},
    Label{"cseuckr", &kEucKr},
    Label{"cseucpkdfmtjapanese", &kEucJp},
    Label{"csgb2312", &kGbk},
    Label{"csibm866", &kIbm866},
    Label{"csiso2022jp", &kIso2022Jp},
    Label{"csiso2022kr", &kReplacement},
    Label{"csiso58gb231280", &kGbk},
    Label{"csiso88596e", &kIso6},
    Label{"csiso88596i", &kIso6},
    Label{"csiso88598e", &kIso8},
    Label{"csiso88598i", &kIso8I},
    Label{"csisolatin1", &kWindows1252},
    Label{"csisolatin2", &kIso2},
    Label{"csisolatin3", &kIso3},
    Label{"csisolatin4", &kIso4},
    Label{"csisolatin5", &kWindows1254},
    Label{"csisolatin6", &kIso10},
    Label{"csisolatin9", &kIso15},
    Label{"csisolatinarabic", &kIso6},
    Label{"csisolatincyrillic", &kIso5},
    Label{"csisolatingreek", &kIso7},
    Label{"csisolatinhebrew", &kIso8},
    Label{"cskoi8r", &kKoi8R},
    Label{"csksc56011987", &kEucKr},
    Label{"csmacintosh", &kMacintosh},
    Label{"csshiftjis", &kShiftJis},
    Label{"csunicode", &kUtf16Le},
    Label{"cyrillic", &kIso5},
    Label{"dos-874", &kWindows874},
    Label{"ecma-114", &kIso6},
    Label{"ecma-118", &kIso7},
    Label{"elot_928", &kIso7},
    Label{"euc-jp", &kEucJp},
    Label{"euc-kr", &kEucKr},
    Label{"gb18030", &kGb18030},
    Label{"gb2312", &kGbk},
    Label{"gb_2312", &kGbk},
    Label{"gb_2312-80", &kGbk},
    Label{"gbk", &kGbk},
    Label{"greek", &kIso7},
    Label{"greek8", &kIso7},
    Label{"hebrew", &kIso8},
    Label{"hz-gb-2312", &kReplacement},
    Label{"ibm819", &kWindows1252},
    Label{"ibm866", &kIbm866},
    Label{"iso-10646-ucs-2", &kUtf16Le},
    Label{"iso-2022-cn", &kReplacement},
    Label{"iso-2022-cn-ext", &kReplacement},
    Label{"iso-2022-jp", &kIso2022Jp},
    Label{"iso-2022-kr", &kReplacement},
    Label{"iso-8859-1", &kWindows1252},
    Label{"iso-8859-10", &kIso10},
    Label{"iso-8859-11", &kWindows874},
    Label{"iso-8859-13", &kIso13},
    Label{"iso-8859-14", &kIso14},
    Label{"iso-8859-15", &kIso15},
    Label{"iso-8859-16", &kIso16},
    Label{"iso-8859-2", &kIso2},
    Label{"iso-8859-3", &kIso3},
    Label{"iso-8859-4", &kIso4},
    Label{"iso-8859-5", &kIso5},
    Label{"iso-8859-6", &kIso6},
    Label{"iso-8859-6-e", &kIso6},
    Label{"iso-8859-6-i", &kIso6},
    Label{"iso-8859-7", &kIso7},
    Label{"iso-8859-8", &kIso8},
    Label{"iso-8859-8-e", &kIso8},
    Label{"iso-8859-8-i", &kIso8I},
    Label{"iso-8859-9", &kWindows1254},
    Label{"iso-ir-100", &kWindows1252},
    Label{"iso-ir-101", &kIso2},
    Label{"iso-ir-109", &kIso3},
    Label{"iso-ir-110", &kIso4},
    Label{"iso-ir-126", &kIso7},
    Label{"iso-ir-127", &kIso6},
    Label{"iso-ir-138", &kIso8},
    Label{"iso-ir-144", &kIso5},
    Label{"iso-ir-148", &kWindows1254},
    Label{"iso-ir-149", &kEucKr},
    Label{"iso-ir-157", &kIso10},
    Label{"iso-ir-58", &kGbk},
    Label{"iso8859-1", &kWindows1252},
    Label{"iso8859-10", &kIso10},
    Label{"iso8859-11", &kWindows874},
    Label{"iso8859-13", &kIso13},
    Label{"iso8859-14", &kIso14},
    Label{"iso8859-15", &kIso15},
    Label{"iso8859-2", &kIso2},
    Label{"iso8859-3", &kIso3},
    Label{"iso8859-4", &kIso4},
    Label{"iso8859-5", &kIso5},
    Label{"iso8859-6", &kIso6},
    Label{"iso8859-7", &kIso7},
    Label{"iso8859-8", &kIso8},
    Label{"iso8859-9", &kWindows1254},
    Label{"iso88591", &kWindows1252},
    Label{"iso885910", &kIso10},
    Label{"iso885911", &kWindows874},
    Label{"iso885913", &kIso13},
    Label{"iso885914", &kIso14},
    Label{"iso885915", &kIso15},
    Label{"iso88592", &kIso2},
    Label{"iso88593", &kIso3},
    Label{"iso88594", &kIso4},
    Label{"iso88595", &kIso5},
    Label{"iso88596", &kIso6},
    Label{"iso88597", &kIso7},
    Label{"iso88598", &kIso8},
    Label{"iso88599", &kWindows1254},
    Label{"iso_8859-1", &kWindows1252},
    Label{"iso_8859-15", &kIso15},
    Label{"iso_8859-1:1987", &kWindows1252},
    Label{"iso_8859-2", &kIso2},
    Label{"iso_8859-2:1987", &kIso2},
    Label{"iso_8859-3", &kIso3},
    Label{"iso_8859-3:1988", &kIso3},
    Label{"iso_8859-4", &kIso4},
    Label{"iso_8859-4:1988", &kIso4},
    Label{"iso_8859-5", &kIso5},
    Label{"iso_8859-5:1988", &kIso5},
    Label{"iso_8859-6", &kIso6},
    Label{"iso_8859-6:1987", &kIso6},
    Label{"iso_8859-7", &kIso7},
    Label{"iso_8859-7:1987", &kIso7},
    Label{"iso_8859-8", &kIso8},
    Label{"iso_8859-8:1988", &kIso8},
    Label{"iso_8859-9", &kWindows1254},
    Label{"iso_8859-9:1989", &kWindows1254},
    Label{"koi", &kKoi8R},
    Label{"koi8", &kKoi8R},
    Label{"koi8-r", &kKoi8R},
    Label{"koi8-ru", &kKoi8U},
    Label{"koi8-u", &kKoi8U},
    Label{"koi8_r", &kKoi8R},
    Label{"korean", &kEucKr},
    Label{"ks_c_5601-1987", &kEucKr},
    Label{"ks_c_5601-1989", &kEucKr},
    Label{"ksc5601", &kEucKr},
    Label{"ksc_5601", &kEucKr},
    Label{"l1", &kWindows1252},
    Label{"l2", &kIso2},
    Label{"l3", &kIso3},
    Label{"l4", &kIso4},
    Label{"l5", &kWindows1254},
    Label{"l6", &kIso10},
    Label{"l9", &kIso15},
    Label{"latin1", &kWindows1252},
    Label{"latin2", &kIso2},
    Label{"latin3", &kIso3},
    Label{"latin4", &kIso4},
    Label{"latin5", &kWindows1254},
    Label{"latin6", &kIso10},
    Label{"logical", &kIso8I},
    Label{"mac", &kMacintosh},
    Label{"macintosh", &kMacintosh},
    Label{"ms932", &kShiftJis},
    Label{"ms_kanji", &kShiftJis},
    Label{"replacement", &kReplacement},
    Label{"shift-jis", &kShiftJis},
    Label{"shift_jis", &kShiftJis},
    Label{"sjis", &kShiftJis},
    Label{"sun_eu_greek", &kIso7},
    Label{"tis-620", &kWindows874},
    Label{"ucs-2", &kUtf16Le},
    Label{"unicode", &kUtf16Le},
    Label{"unicode-1-1-utf-8", &kUtf8},
    Label{"unicode11utf8", &kUtf8},
    Label{"unicode20utf8", &kUtf8},
    Label{"unicodefeff", &kUtf16Le},
    Label{"unicodefffe", &kUtf16Be},
    Label{"us-ascii", &kWindows1252},
    Label{"utf-16", &kUtf16Le},
    Label{"utf-16be", &kUtf16Be},
    Label{"utf-16le", &kUtf16Le},
    Label{"utf-8", &kUtf8},
    Label{"utf8", &kUtf8},
    Label{"visual", &kIso8},
    Label{"windows-1250", &kWindows1250},
    Label{"windows-1251", &kWindows1251},
    Label{"windows-1252", &kWindows1252},
    Label{"windows-1253", &kWindows1253},
    Label{"windows-1254", &kWindows1254},
    Label{"windows-1255", &kWindows1255},
    Label{"windows-1256", &kWindows1256},
    Label{"windows-1257", &kWindows1257},
    Label{"windows-1258", &kWindows1258},
    Label{"windows-31j", &kShiftJis},
    Label{"windows-874", &kWindows874},
    Label{"windows-949", &kEucKr},
    Label{"x-cp1250", &kWindows1250},
    Label{"x-cp1251", &kWindows1251},
    Label{"x-cp1252", &kWindows1252},
    Label{"x-cp1253", &kWindows1253},
    Label{"x-cp1254", &kWindows1254},
    Label{"x-cp1255", &kWindows1255},
    Label{"x-cp1256", &kWindows1256},
    Label{"x-cp1257", &kWindows1257},
    Label{"x-cp1258", &kWindows1258},
    Label{"x-euc-jp", &kEucJp},
    Label{"x-gbk", &kGbk},
    Label{"x-mac-cyrillic", &kMacCyrillic},
    Label{"x-mac-roman", &kMacintosh},
    Label{"x-mac-ukrainian", &kMacCyrillic},
    Label{"x-sjis", &kShiftJis},
    Label{"x-unicode20utf8", &kUtf8},
    Label{"x-user-defined", &kUserDefined},
    Label{"x-x-big5", &kBig5},
};

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

}  // namespace

const Encoding* encodingForLabel(std::string_view label) {
    while (!label.empty() && isBlank(label.front())) {
        label.remove_prefix(1);
    }
    while (!label.empty() && isBlank(label.back())) {
        label.remove_suffix(1);
    }
    std::string lower(label);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    const auto found = std::find_if(kLabels.begin(), kLabels.end(),
                                    [&lower](const Label& entry) { return entry.label == lower; });
    return found != kLabels.end() ? found->encoding : nullptr;
}

bool isUtf8(const Encoding& encoding) {
    return &encoding == &kUtf8;
}

bool isReplacement(const Encoding& encoding) {
    return &encoding == &kReplacement;
}

bool isUserDefined(const Encoding& encoding) {
    return &encoding == &kUserDefined;
}

}  // namespace velora::platform
