// The load spectrum as CSV text or a file of it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "platform/convert.h"
#include "rating/load_collective.h"

namespace rating {
namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
        s.remove_suffix(1);
    }
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') {
        s = s.substr(1, s.size() - 2);
    }
    return s;
}

std::vector<std::string_view> split(std::string_view line, char sep) {
    std::vector<std::string_view> cells;
    for (;;) {
        const std::size_t at = line.find(sep);
        cells.push_back(trim(line.substr(0, at)));
        if (at == std::string_view::npos) {
            return cells;
        }
        line.remove_prefix(at + 1);
    }
}

// The header cell's name: its leading letters, lower case ASCII; a unit
// after it ("torque, N·m", "speed (1/min)") is not part of it.
std::string name(std::string_view cell) {
    std::string s;
    for (char c : cell) {
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            s += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        } else if (!(static_cast<unsigned char>(c) & 0x80)) {
            break;
        } else {
            s += c;  // Cyrillic bytes as they are
        }
    }
    return s;
}

bool isAny(const std::string& s, std::initializer_list<const char*> names) {
    for (const char* n : names) {
        if (s == n) {
            return true;
        }
    }
    return false;
}

SpectrumTextError at(std::size_t line, std::size_t column, const std::string& what) {
    std::string where = "Строка " + std::to_string(line);
    if (column > 0) {
        where += ", столбец " + std::to_string(column);
    }
    return {line, column, where + ": " + what};
}

std::string quoted(std::string_view cell) {
    // Cut at a character's start: a sentence must stay UTF-8.
    std::size_t n = std::min<std::size_t>(cell.size(), 40);
    while (n < cell.size() && n > 0 && (static_cast<unsigned char>(cell[n]) & 0xC0) == 0x80) {
        --n;
    }
    return "«" + std::string(cell.substr(0, n)) + (cell.size() > n ? "…" : "") + "»";
}

}  // namespace

SpectrumRead readSpectrum(std::string_view text) {
    if (text.size() > spectrumTextMax) {
        return SpectrumTextError{0, 0, "Файл спектра больше 1 МиБ: такие не читаются."};
    }
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);
    }
    if (text.find('\0') != std::string_view::npos || !platform::isValidUtf8(text)) {
        return SpectrumTextError{0, 0, "Файл спектра не текст CSV: в нём двоичные данные."};
    }
    std::vector<std::string_view> lines;
    for (std::string_view rest = text; !rest.empty();) {
        const std::size_t end = rest.find('\n');
        lines.push_back(rest.substr(0, end));
        if (end == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(end + 1);
    }
    auto blank = [](std::string_view l) {
        return l.find_first_not_of(" \t\r;,") == std::string_view::npos;
    };
    std::size_t h = 0;
    while (h < lines.size() && blank(lines[h])) {
        ++h;
    }
    if (h == lines.size()) {
        return SpectrumTextError{0, 0, "Файл спектра пуст: нужна строка заголовка и ступени."};
    }
    // The header tells the separators: a semicolon goes with decimal commas,
    // a tab (a spreadsheet's paste) with either, a comma with decimal points.
    const std::string_view header = lines[h];
    const char sep = header.find(';') != std::string_view::npos    ? ';'
                     : header.find('\t') != std::string_view::npos ? '\t'
                                                                   : ',';
    const bool commaDecimal = sep != ',';
    const std::vector<std::string_view> names = split(header, sep);
    const std::size_t hl = h + 1;
    if (names.size() < 2 || names.size() > 3) {
        return at(hl, 0,
                  "это не заголовок CSV спектра: нужны столбцы torque,cycles[,speed] или "
                  "torque,share[,speed].");
    }
    if (!isAny(name(names[0]), {"torque", "t", "момент"})) {
        return at(hl, 1, "заголовок " + quoted(names[0]) + " — первым должен быть torque.");
    }
    Spectrum spectrum;
    const std::string second = name(names[1]);
    if (isAny(second, {"cycles", "n", "циклы"})) {
        spectrum.kind = Spectrum::cycles;
    } else if (isAny(second, {"share", "доля"})) {
        spectrum.kind = Spectrum::share;
    } else {
        return at(hl, 2, "заголовок " + quoted(names[1]) + " — нужен cycles или share.");
    }
    const bool withSpeed = names.size() == 3;
    if (withSpeed && !isAny(name(names[2]), {"speed", "частота", "n"})) {
        return at(hl, 3, "заголовок " + quoted(names[2]) + " — третьим может быть только speed.");
    }

    auto number = [&](std::string_view cell) -> std::optional<double> {
        std::string s;
        for (std::size_t i = 0; i < cell.size(); ++i) {
            // A spreadsheet's thousands separators: a space, a no-break space
            // or a narrow one, between digits.
            const std::string_view rest = cell.substr(i);
            const std::size_t skip = rest.starts_with(' ')              ? 1
                                     : rest.starts_with("\xC2\xA0")     ? 2
                                     : rest.starts_with("\xE2\x80\xAF") ? 3
                                                                        : 0;
            auto digit = [&](std::size_t k) {
                return k < cell.size() && std::isdigit(static_cast<unsigned char>(cell[k]));
            };
            const std::size_t g = i + skip;  // the group after it: three digits
            if (skip > 0 && i > 0 && digit(i - 1) && digit(g) && digit(g + 1) && digit(g + 2) &&
                !digit(g + 3)) {
                i += skip - 1;
                continue;
            }
            s += cell[i];
        }
        return platform::decimalNumber(s, commaDecimal);
    };
    const char* const what[] = {"момент",
                                spectrum.kind == Spectrum::cycles ? "число циклов" : "доля времени",
                                "частота вращения"};

    bool loaded = false;
    for (std::size_t l = h + 1; l < lines.size(); ++l) {
        const std::size_t line = l + 1;
        if (blank(lines[l])) {
            continue;
        }
        if (spectrum.bins.size() == spectrumBinsMax) {
            return at(line, 0,
                      "больше " + std::to_string(spectrumBinsMax) +
                          " ступеней спектра: столько не рассчитываются.");
        }
        const std::vector<std::string_view> cells = split(lines[l], sep);
        if (cells.size() != names.size() && !(withSpeed && cells.size() == names.size() - 1)) {
            std::string why = "значений в строке " + std::to_string(cells.size()) +
                              ", а столбцов в заголовке " + std::to_string(names.size()) + ".";
            if (sep == ',' && cells.size() > names.size()) {
                why +=
                    " В файле через запятую десятичный знак — точка; числа с запятой "
                    "разделяют точкой с запятой.";
            }
            return at(line, std::min(cells.size(), names.size()) + 1, why);
        }
        double v[3] = {0, 0, 0};
        bool given[3] = {false, false, false};
        for (std::size_t c = 0; c < cells.size(); ++c) {
            if (c == 2 && cells[c].empty()) {
                continue;  // the rating's speed
            }
            const auto x = number(cells[c]);
            if (!x) {
                return at(line, c + 1,
                          what[c] + std::string(" ") + quoted(cells[c]) + " — не число.");
            }
            if (*x < 0) {
                const bool feminine = c == 1 && spectrum.kind == Spectrum::share;
                return at(line, c + 1,
                          what[c] + std::string(feminine ? " не может быть отрицательной."
                                                         : " не может быть отрицательным."));
            }
            v[c] = *x;
            given[c] = true;
        }
        SpectrumBin bin{v[0], v[1], given[2] ? std::optional<double>(v[2]) : std::nullopt};
        loaded = loaded || (bin.torque > 0 && bin.count > 0 && (!bin.speed || *bin.speed > 0));
        spectrum.bins.push_back(bin);
    }
    if (!loaded) {
        return SpectrumTextError{
            0, 0, "В спектре нет ступени, где момент и число циклов (или доля) больше нуля."};
    }
    SpectrumText out{std::move(spectrum), {}};
    if (auto note = normaliseShares(out.spectrum)) {
        out.notes.push_back(*note);
    }
    return out;
}

SpectrumRead readSpectrumFile(const std::string& path) {
    const std::string name = "«" + path + "»";
    if (path.empty() || path.find('\0') != std::string::npos) {
        return SpectrumTextError{0, 0, "Не задан файл спектра."};
    }
    // Non-blocking, so that opening a FIFO with no writer does not wait; it
    // is then refused as not a regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return SpectrumTextError{
            0, 0, "Файл спектра " + name + " не открывается: " + std::strerror(errno) + "."};
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return SpectrumTextError{
            0, 0,
            "Файл спектра " + name +
                " — не обычный файл (каталог, канал или устройство): он не читается."};
    }
    if (static_cast<unsigned long long>(info.st_size) > spectrumTextMax) {
        ::close(fd);
        return SpectrumTextError{0, 0,
                                 "Файл спектра " + name + " больше 1 МиБ: такие не читаются."};
    }
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            const int e = errno;
            ::close(fd);
            return SpectrumTextError{
                0, 0, "Файл спектра " + name + " не читается: " + std::strerror(e) + "."};
        }
        if (got == 0) {
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
        if (bytes.size() > spectrumTextMax) {
            break;  // it grew while being read
        }
    }
    ::close(fd);
    return readSpectrum(bytes);
}

}  // namespace rating
