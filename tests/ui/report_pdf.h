#pragma once

// The words of a PDF's pages where poppler's pdftotext places them, for the
// report tests: each page's size and its words' boxes in points.
#include <QPointF>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QSizeF>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

namespace report_pdf {

// A coordinate pdftotext wrote, read without the locale.
inline double number(const QString& text) {
    const std::string s = text.toStdString();
    double v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

struct Word {
    QRectF box;
    QString text;
};
struct Page {
    QSizeF size;
    std::vector<Word> words;
    QString text() const {
        QStringList all;
        for (const Word& w : words) {
            all << w.text;
        }
        return all.join(QLatin1Char(' '));
    }
    // The words of each line, top down, each line's from the left: a word
    // belongs to a line when its middle is inside the line's first word.
    QStringList lines() const {
        std::vector<std::vector<const Word*>> rows;
        for (const Word& w : words) {
            auto row = std::find_if(rows.begin(), rows.end(), [&](const auto& r) {
                return std::abs(r.front()->box.center().y() - w.box.center().y()) <
                       0.4 * r.front()->box.height();
            });
            if (row == rows.end()) {
                rows.push_back({&w});
            } else {
                row->push_back(&w);
            }
        }
        std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
            return a.front()->box.top() < b.front()->box.top();
        });
        QStringList out;
        for (auto& r : rows) {
            std::sort(r.begin(), r.end(),
                      [](const Word* a, const Word* b) { return a->box.left() < b->box.left(); });
            QStringList texts;
            for (const Word* w : r) {
                texts << w->text;
            }
            out << texts.join(QLatin1Char(' '));
        }
        return out;
    }
    const Word* find(const QString& text) const {
        const auto it =
            std::find_if(words.begin(), words.end(), [&](const Word& w) { return w.text == text; });
        return it == words.end() ? nullptr : &*it;
    }
};

// Each page of a PDF with its words where pdftotext places them.
inline std::vector<Page> pdfPages(const QString& path) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty()) {
        qWarning("pdftotext is missing; scripts/setup.sh installs poppler-utils");
        return {};
    }
    QProcess run;
    run.start(tool, {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    if (!run.waitForFinished(20000) || run.exitCode() != 0) {
        return {};
    }
    const QString html = QString::fromUtf8(run.readAllStandardOutput());
    static const QRegularExpression pageRe(
        QStringLiteral(R"re(<page width="([\d.]+)" height="([\d.]+)">)re"));
    static const QRegularExpression wordRe(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    std::vector<Page> pages;
    for (const QString& chunk : html.split(QStringLiteral("</page>"))) {
        const auto head = pageRe.match(chunk);
        if (!head.hasMatch()) {
            continue;
        }
        Page page{QSizeF(number(head.captured(1)), number(head.captured(2))), {}};
        for (auto it = wordRe.globalMatch(chunk); it.hasNext();) {
            const auto m = it.next();
            QString text = m.captured(5);
            text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
                .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
                .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
                .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
            page.words.push_back({QRectF(QPointF(number(m.captured(1)), number(m.captured(2))),
                                         QPointF(number(m.captured(3)), number(m.captured(4)))),
                                  text});
        }
        pages.push_back(std::move(page));
    }
    return pages;
}

// How many of the report's pages, from its first, list the design's inputs.
inline std::size_t inputPageCount(const std::vector<Page>& pages) {
    std::size_t n = 0;
    while (n < pages.size() && pages[n].text().startsWith(QStringLiteral("Исходные данные"))) {
        ++n;
    }
    return n;
}

// The report's pages after its inputs': the geometry's, then the tabs'.
inline std::vector<Page> afterInputs(std::vector<Page> pages) {
    pages.erase(pages.begin(), pages.begin() + static_cast<std::ptrdiff_t>(inputPageCount(pages)));
    return pages;
}

// Words that run into each other on a line, and words outside the report's
// 15 mm margins.
struct Faults {
    QStringList overlaps, outside;
};
inline Faults layoutFaults(const Page& page) {
    const double margin = 15 / 25.4 * 72 - 1;  // points
    const QRectF inside(margin, margin, page.size.width() - 2 * margin,
                        page.size.height() - 2 * margin);
    Faults out;
    for (std::size_t i = 0; i < page.words.size(); ++i) {
        const Word& a = page.words[i];
        if (!inside.contains(a.box)) {
            out.outside << a.text;
        }
        for (std::size_t j = i + 1; j < page.words.size(); ++j) {
            // Lines touch; words on one line must keep apart.
            const QRectF common = a.box.intersected(page.words[j].box);
            if (common.width() > 0.2 && common.height() > 0.5 * a.box.height()) {
                out.overlaps << a.text + QStringLiteral(" / ") + page.words[j].text;
            }
        }
    }
    return out;
}

}  // namespace report_pdf
