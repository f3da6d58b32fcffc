#include "ui/PairGeometryWindow.h"

#include <QAbstractButton>
#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMetaMethod>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

#include "design/inputs.h"
#include "ui/DesignFile.h"
#include "ui/GeometryTab.h"
#include "ui/MeasuringTab.h"
#include "ui/RatingTab.h"
#include "ui/ShiftsTab.h"
#include "ui/SynthesisTab.h"
#include "ui/design_exchange.h"
#include "ui/report_section.h"

namespace {

QString qs(const char* utf8) { return QString::fromUtf8(utf8); }

QMetaMethod method(const QObject* object, const char* signature, bool signal) {
    const QByteArray normal = QMetaObject::normalizedSignature(signature);
    const QMetaObject* meta = object->metaObject();
    const int index = signal ? meta->indexOfSignal(normal) : meta->indexOfSlot(normal);
    return index < 0 ? QMetaMethod() : meta->method(index);
}

// A tab widget is as large as its largest page, so a page taller or wider
// than the geometry would push the window past a small screen. Another
// tab's content therefore scrolls inside the tab itself: its layout moves
// onto a widget in a scroll area, and the tab keeps being the page and the
// parent of its widgets.
void scrollContent(QWidget* tab) {
    QLayout* own = tab->layout();
    if (!own) {
        return;
    }
    auto* content = new QWidget;
    content->setObjectName(tab->objectName() + QStringLiteral("Content"));
    content->setLayout(own);  // takes the layout and its widgets off the tab
    // A least size set on the tab itself is its content's.
    content->setMinimumSize(tab->minimumSize());
    tab->setMinimumSize(0, 0);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(tab->objectName() + QStringLiteral("Scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    auto* box = new QVBoxLayout(tab);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(scroll);
}

}  // namespace

PairGeometryWindow::PairGeometryWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("PairGeometry"));
    setWindowTitle(qs("Геометрия передачи[*]"));
    setAcceptDrops(true);
    setAccessibleName(qs("Геометрия передачи"));
    // Closing the main window ends the program, this one open or not.
    setAttribute(Qt::WA_QuitOnClose, false);

    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("tabs"));
    tabs_->setDocumentMode(true);
    layout->addWidget(tabs_);
    geometry_ = new GeometryTab;
    geometry_->setReportSections([this] { return reportSections(); });
    geometry_->setReportDesign([this] {
        design::Design d = design::withFields(loaded_, fields_);
        storeDesign(d);
        return d;
    });
    addTab(geometry_, qs("Геометрия"));
    addTab(new RatingTab, qs("Прочность"));
    addTab(new MeasuringTab, qs("Контроль и допуски"));
    addTab(new ShiftsTab, qs("Выбор смещений"));
    synthesis_ = new SynthesisTab;
    addTab(synthesis_, qs("Подбор передачи"));
    connect(synthesis_, &SynthesisTab::rowApplied, this, &PairGeometryWindow::takeRow);
    resize(preferredSize());
}

QSize PairGeometryWindow::preferredSize() const {
    // The style's metrics count only once the widgets are polished.
    auto* self = const_cast<PairGeometryWindow*>(this);
    self->ensurePolished();
    geometry_->updateLayout();
    // Before the window is shown nothing passes its tabs' changes up.
    self->tabs_->updateGeometry();
    self->layout()->invalidate();
    return sizeHint().expandedTo(QSize(1200, 720)).expandedTo(leastSize());
}

void PairGeometryWindow::addTab(QWidget* tab, const QString& title) {
    const QMetaMethod follow = method(tab, "setFields(commands::Fields)", false);
    Q_ASSERT_X(follow.isValid(), "PairGeometryWindow::addTab",
               "a tab needs a slot setFields(const commands::Fields&)");
    if (tab != geometry_) {
        scrollContent(tab);
    }
    tabs_->addTab(tab, title);
    shareFaceWidth(tab);
    shareKeys(tab);
    watchInputs(tab);
    if (follow.isValid()) {
        connect(this, method(this, "fieldsChanged(commands::Fields)", true), tab, follow);
        // The new tab starts from the fields as they are; the others only
        // see the same texts again.
        emit fieldsChanged(fields_);
    }
    const QMetaMethod asks = method(tab, "writeRequested(commands::Outcome)", true);
    if (asks.isValid()) {
        connect(tab, asks, this, method(this, "writeRequested(commands::Outcome)", true));
    }
}

void PairGeometryWindow::shareFaceWidth(QWidget* tab) {
    for (QLineEdit* edit : tab->findChildren<QLineEdit*>()) {
        if (!edit->property("sharedFaceWidth").toBool()) {
            continue;
        }
        // A tab added later starts from the width the others hold.
        if (!faceWidths_.empty()) {
            edit->setText(faceWidths_.front()->text());
        }
        faceWidths_.push_back(edit);
        // Only the user's own typing is passed on, so that setting one
        // field from code never starts a round of the others.
        connect(edit, &QLineEdit::textEdited, this, [this, edit](const QString& text) {
            for (QLineEdit* other : faceWidths_) {
                if (other != edit && other->text() != text) {
                    other->setText(text);
                }
            }
        });
    }
}

namespace {

QString sharedText(const QWidget* w) {
    if (const auto* e = qobject_cast<const QLineEdit*>(w)) {
        return e->text();
    }
    return static_cast<const QComboBox*>(w)->currentText();
}

void setSharedText(QWidget* w, const QString& text) {
    if (sharedText(w) == text) {
        return;
    }
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setText(text);
        return;
    }
    auto* box = static_cast<QComboBox*>(w);
    if (const int i = box->findText(text); i >= 0) {
        box->setCurrentIndex(i);
    }
    if (box->isEditable()) {
        box->setEditText(text);
    }
}

}  // namespace

void PairGeometryWindow::shareKeys(QWidget* tab) {
    for (QWidget* w : tab->findChildren<QWidget*>()) {
        const QString key = w->property(ui::kSharedKey).toString();
        if (key.isEmpty() || !(qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w))) {
            continue;
        }
        std::vector<QWidget*>& all = sharedKeys_[key];
        // A tab added later starts from the text the others hold.
        if (!all.empty()) {
            setSharedText(w, sharedText(all.front()));
        }
        all.push_back(w);
        // Only the user's own changes are passed on, as for the face width.
        const auto pass = [this, w, key] {
            const QString text = sharedText(w);
            for (QWidget* other : sharedKeys_[key]) {
                if (other != w) {
                    setSharedText(other, text);
                }
            }
        };
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            connect(e, &QLineEdit::textEdited, this, pass);
        } else {
            auto* box = static_cast<QComboBox*>(w);
            connect(box, &QComboBox::activated, this, pass);
            if (box->lineEdit()) {
                connect(box->lineEdit(), &QLineEdit::textEdited, this, pass);
            }
        }
    }
}

void PairGeometryWindow::setFields(const commands::Fields& fields) {
    fields_ = fields;
    emit fieldsChanged(fields_);
}

std::vector<ui::DesignExchange*> PairGeometryWindow::exchanges() const {
    std::vector<ui::DesignExchange*> out;
    for (int i = 0; i < tabs_->count(); ++i) {
        if (auto* exchange = dynamic_cast<ui::DesignExchange*>(tabs_->widget(i))) {
            out.push_back(exchange);
        }
    }
    return out;
}

void PairGeometryWindow::watchInputs(QWidget* tab) {
    const auto edited = [this] {
        followDesign();
        emit designEdited();
    };
    // Only the user's own changes: a design written in is no edit.
    for (QLineEdit* e : tab->findChildren<QLineEdit*>()) {
        if (e->property(ui::kDesignInput).toBool() || e->property("sharedFaceWidth").toBool()) {
            connect(e, &QLineEdit::textEdited, this, edited);
        }
    }
    for (QComboBox* c : tab->findChildren<QComboBox*>()) {
        if (c->property(ui::kDesignInput).toBool()) {
            connect(c, &QComboBox::activated, this, edited);
        }
    }
    for (QAbstractButton* b : tab->findChildren<QAbstractButton*>()) {
        if (b->property(ui::kDesignInput).toBool()) {
            connect(b, &QAbstractButton::clicked, this, edited);
        }
    }
    // A tab writes a design into its text editors with their signals blocked.
    for (QPlainTextEdit* e : tab->findChildren<QPlainTextEdit*>()) {
        if (e->property(ui::kDesignInput).toBool()) {
            connect(e, &QPlainTextEdit::textChanged, this, edited);
        }
    }
    // A checkable group switched by a click, and a table's cell typed in.
    for (QGroupBox* g : tab->findChildren<QGroupBox*>()) {
        if (g->property(ui::kDesignInput).toBool()) {
            connect(g, &QGroupBox::clicked, this, edited);
        }
    }
    for (QAbstractItemView* v : tab->findChildren<QAbstractItemView*>()) {
        if (v->property(ui::kDesignInput).toBool()) {
            connect(v->itemDelegate(), &QAbstractItemDelegate::commitData, this, edited);
        }
    }
}

void PairGeometryWindow::followDesign() {
    design::Design d = loaded_;
    storeDesign(d);
    for (ui::DesignExchange* exchange : exchanges()) {
        exchange->followDesign(d);
    }
}

void PairGeometryWindow::takeRow(const design::Design& row) {
    // What the row was rated with beside its fields; the tool was the
    // companion's already, the rest of the tabs' inputs stay as they are.
    static const char* const kPair[] = {"b",  "torque", "power",  "speed", "life",
                                        "ka", "grade",  "sh_min", "sf_min"};
    static const char* const kGear[] = {"material", "hardness", "hardness_unit", "sigma_hlim",
                                        "sigma_flim"};
    design::Design d;
    storeDesign(d);
    const auto take = [&](design::Group g, const char* key) {
        if (const auto text = row.text(g, key)) {
            d.set(g, key, *text);
        } else {
            d.group(g).erase(key);
        }
    };
    for (const char* key : kPair) {
        take(design::Group::pair, key);
    }
    for (design::Group g : {design::Group::pinion, design::Group::wheel}) {
        for (const char* key : kGear) {
            take(g, key);
        }
    }
    loadDesign(d);
    emit designEdited();
}

void PairGeometryWindow::loadDesign(const design::Design& d) {
    loaded_ = d;
    for (ui::DesignExchange* exchange : exchanges()) {
        exchange->loadDesign(d);
    }
    // The face width is one for every tab, those that keep no design too.
    const QString b = QString::fromStdString(d.text(design::Group::pair, "b").value_or(""));
    for (QLineEdit* edit : faceWidths_) {
        edit->setText(b);
    }
    followDesign();
}

void PairGeometryWindow::storeDesign(design::Design& d) const {
    for (const ui::DesignExchange* exchange : exchanges()) {
        exchange->storeDesign(d);
    }
    if (!faceWidths_.empty()) {
        d.set(design::Group::pair, "b", faceWidths_.front()->text().toStdString());
    }
}

void PairGeometryWindow::addFileMenu(ui::DesignFile* file) {
    auto* bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("menuBar"));
    QMenu* menu = bar->addMenu(qs("Файл"));
    menu->setObjectName(QStringLiteral("fileMenu"));
    menu->addAction(file->newAction());
    menu->addAction(file->openAction());
    menu->addAction(file->saveAction());
    menu->addAction(file->saveAsAction());
    menu->addSeparator();
    menu->addMenu(file->recentMenu());
    layout()->setMenuBar(bar);
}

void PairGeometryWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (!ui::DesignFile::droppedPath(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    }
}

void PairGeometryWindow::dropEvent(QDropEvent* event) {
    const QString path = ui::DesignFile::droppedPath(event->mimeData());
    if (!path.isEmpty()) {
        event->acceptProposedAction();
        emit designDropped(path);
    }
}

std::vector<const ui::ReportSection*> PairGeometryWindow::reportSections() const {
    std::vector<const ui::ReportSection*> out;
    for (int i = 0; i < tabs_->count(); ++i) {
        if (const auto* section = dynamic_cast<const ui::ReportSection*>(tabs_->widget(i))) {
            out.push_back(section);
        }
    }
    return out;
}

QString PairGeometryWindow::tableText() const { return geometry_->tableText(); }

std::optional<QString> PairGeometryWindow::savePdf(const QString& path) const {
    return geometry_->savePdf(path);
}

std::optional<QString> PairGeometryWindow::exportPicture(Format format, const QString& path) const {
    return geometry_->exportPicture(format, path);
}

MeshView* PairGeometryWindow::meshView() const { return geometry_->meshView(); }
