/*
 * Builds the quality window's widgets in code and leaves pointers to them in the form for
 * QualityWindow to fill. Two static tables describe the rows; Grid turns each into a pair of label
 * columns and records the labels in row order. setupUi lays out three parts from left to right:
 * level digit and bars, quality figures, and call details behind a vertical line. Row order is the
 * link between the tables, the named label pointers and the code that writes the texts.
 */
#include "agent/ui/callviews/QualityWindowForm.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariant>

#include <iterator>

namespace {

// Free functions have no tr(), so the context is named here; it is the one QualityWindow's own
// tr() uses.
QString QualityText(const char* text)
{
    return QCoreApplication::translate("QualityWindow", text);
}

// The object name identifies one label, while the dynamic property "name" is shared by labels of a
// kind, so a style sheet can select them together with [name="..."]. The parent owns the label.
QLabel* NamedLabel(QWidget* parent, const char* objectName, const char* styleName, const QString& text,
                   int pointSize, bool bold = false)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setProperty("name", styleName);
    QFont font = label->font();
    font.setPointSize(pointSize);
    font.setBold(bold);
    label->setFont(font);
    return label;
}

// One table row: object name and text of the caption, then object name and first text of the
// value. Both texts pass through QualityText, so "none" is translated too.
struct RowSpec {
    const char* caption;
    const char* captionText;
    const char* value;
    const char* initial;
};

// Builds one grid row per spec and appends its label pair to labels, so index i in the list is row
// i of the table. The list is not cleared first. The grid has no owner until the caller adds it to
// a layout.
QGridLayout* Grid(QWidget* parent, const char* name, const QMargins& margins, const RowSpec* rows, int count,
                  QList<QPair<QLabel*, QLabel*>>& labels)
{
    auto* grid = new QGridLayout;
    grid->setObjectName(name);
    grid->setHorizontalSpacing(5);
    grid->setVerticalSpacing(0);
    grid->setContentsMargins(margins);
    for (int row = 0; row < count; ++row) {
        QLabel* caption =
            NamedLabel(parent, rows[row].caption, "QualityDetails", QualityText(rows[row].captionText), 14);
        QLabel* value = NamedLabel(parent, rows[row].value, "QualityDetailsVal", QualityText(rows[row].initial), 14);
        for (QLabel* label : {caption, value})
            label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        grid->addWidget(caption, row, 0, Qt::AlignTop);
        grid->addWidget(value, row, 1, Qt::AlignTop);
        // Fixes the least height of the column: twelve rows of 36 plus the top margin of 16 give
        // at least 448 pixels.
        grid->setRowMinimumHeight(row, 36);
        labels.append(qMakePair(caption, value));
    }
    return grid;
}

QProgressBar* LevelBar(QWidget* parent, const char* name)
{
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(name);
    bar->setProperty("name", "qualityProgressBar");
    bar->setOrientation(Qt::Vertical);
    // QProgressBar ignores a value outside its range, so levels must lie in 0 to 10; a 12 would
    // leave the bar at its previous level.
    bar->setMaximum(10);
    // Below the minimum of 0, so the bar has no level and stays empty until the first report.
    bar->setValue(-1);
    bar->setTextVisible(false);
    bar->setMinimumSize(36, 235);
    return bar;
}

QLabel* Icon(QWidget* parent, const char* name, const char* styleName, const char* path)
{
    auto* icon = new QLabel(parent);
    icon->setObjectName(name);
    icon->setProperty("name", styleName);
    icon->setFixedSize(25, 25);
    // The picture is not scaled to the label, so it has to fit into 25 by 25 pixels.
    icon->setPixmap(QPixmap(path));
    return icon;
}

// Stacks a bar above its icon with a fixed gap of 10 pixels. Both widgets arrive with their parent
// set, so the column only arranges them.
QVBoxLayout* BarColumn(QWidget* parent, const char* name, QProgressBar* bar, QLabel* icon)
{
    auto* column = new QVBoxLayout;
    column->setObjectName(name);
    column->addWidget(bar);
    column->addItem(new QSpacerItem(20, 10, QSizePolicy::Fixed, QSizePolicy::Fixed));
    column->addWidget(icon);
    Q_UNUSED(parent);
    return column;
}

// The order must match the values array at the end of setupUi, which hands each value label to its
// named pointer. The initial texts stay until the first UpdateQuality.
const RowSpec kQualityRows[] = {
    {"dadrLabel", "Destination Address:", "destAddrLabel", "none"},
    {"TxCLabel", "Codec sent:", "TxCodecLabel", "none"},
    {"RxCLabel", "Codec received:", "RxCodecLabel", "none"},
    {"encrLabel", "Local Encryption:", "encriptionLabel", "none"},
    {"pLossLabel", "Packet Loss:", "packetLossLabel", "0 lost - 0%"},
    {"jBuffLabel", "Jitter Buffer:", "jitterBufferLabel", "0 ms"},
    {"pDLabel", "Perceived Delay:", "perceivedDelayLabel", "0 ms"},
    {"pdelayLabel", "Ping Delay:", "pingDelayLabel", "0 ms"},
    {"bytesSLabel", "Bytes sent:", "bytesSentLabel", "0"},
    {"bytesRLabel", "Bytes received:", "bytesReceivedLabel", "0"},
    {"QoSLabel", "QoS DSCP:", "QoSDSCPLabel", "0"},
    {"QoS802pLabel", "QoS 802.1p:", "QoS802pTagLabel", "0"},
};

// The order must match the texts array in QualityWindow::UpdateCallDetails. These labels have no
// named pointers and are reached by row index alone.
const RowSpec kDetailRows[] = {
    {"remNameLabel", "Remote Name:", "remNameValLabel", "none"},
    {"remNumLabel", "Remote Number:", "remNumValLabel", "none"},
    {"KXZNameLabel", "KXZ Name:", "KXZNameValLabel", "none"},
    {"colDigitsLabel", "Collected Digits:", "colDigitsValLabel", "none"},
    {"inKXZTimeLabel", "In KXZ Time:", "inKXZTimeValLabel", "none"},
    {"XKLDLabel", "XKLD:", "XKLDValLabel", "none"},
    {"XKLD2Label", "XKLD2:", "XKLD2ValLabel", "none"},
    {"ZUOPLabel", "ZUOP:", "ZUOPValLabel", "none"},
};

QLabel* Header(QWidget* parent, const char* name, const char* text)
{
    QLabel* header = NamedLabel(parent, name, "QualityTitle", QualityText(text), 14, true);
    header->setMaximumHeight(30);
    // In a right-to-left widget Qt mirrors a plain AlignRight, so together with the next line this
    // puts the title at the left edge.
    header->setLayoutDirection(Qt::RightToLeft);
    header->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return header;
}

} // namespace

// Call it once per form, before any pointer is used. A second call would append the rows again,
// and the loop at the end would then run past its array of twelve.
void QualityWindowForm::setupUi(QFrame* window)
{
    window->setObjectName("QualityWindow");
    window->setProperty("name", "QualityWindow");
    window->resize(701, 336);
    window->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    window->setMinimumSize(0, 0);
    window->setFocusPolicy(Qt::StrongFocus);
    window->setStyleSheet(QString());
    window->setFrameShape(QFrame::NoFrame);
    window->setLineWidth(2);
    window->setWindowTitle(QString());

    auto* outer = new QHBoxLayout(window);
    outer->setObjectName("horizontalLayout_4");
    outer->setSpacing(1);
    outer->setContentsMargins(0, 0, 0, 0);
    scrollArea = new QScrollArea(window);
    scrollArea->setObjectName("scrollArea");
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The contents grow with the viewport but do not shrink below their minimum size; from there
    // on the scroll bars appear.
    scrollArea->setWidgetResizable(true);
    scrollArea->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    outer->addWidget(scrollArea);

    // Created without a parent: QualityWindow's constructor hands it to the scroll area
    // afterwards, and it has no owner until then.
    scrollAreaWidgetContents = new QWidget;
    scrollAreaWidgetContents->setObjectName("scrollAreaWidgetContents");
    scrollAreaWidgetContents->setProperty("name", "QualityContent");
    scrollAreaWidgetContents->setGeometry(0, 0, 693, 495);
    QWidget* content = scrollAreaWidgetContents;
    // The figures' row at the top left, with the free space to its right
    // and below.
    auto* form = new QVBoxLayout(content);
    form->setObjectName("formLayout");
    form->setSpacing(0);
    form->setContentsMargins(16, 16, 0, 0);
    auto* top = new QHBoxLayout;
    auto* row = new QHBoxLayout;
    row->setObjectName("horizontalLayout");
    row->setSpacing(0);
    row->setSizeConstraint(QLayout::SetMaximumSize);
    top->addLayout(row);
    top->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    form->addLayout(top);
    form->addStretch();

    auto* grade = new QVBoxLayout;
    grade->setObjectName("verticalLayout_Grade");
    grade->setSpacing(0);
    grade->setSizeConstraint(QLayout::SetMaximumSize);
    grade->setContentsMargins(0, 48, 0, 0);
    audioQualityLabel = NamedLabel(content, "audioQualityLabel", "QualityValue", "0", 70);
    audioQualityLabel->setMaximumHeight(80);
    audioQualityLabel->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    audioQualityLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    grade->addWidget(audioQualityLabel, 0, Qt::AlignHCenter);
    gradeLabel = NamedLabel(content, "gradeLabel", "QualityGrade", QualityText("None"), 19);
    gradeLabel->setAlignment(Qt::AlignCenter);
    gradeLabel->setWordWrap(false);
    gradeLabel->setScaledContents(true);
    grade->addWidget(gradeLabel);
    auto* bars = new QHBoxLayout;
    bars->setObjectName("horizontalLayout_3");
    bars->setSpacing(6);
    bars->setContentsMargins(40, 24, 40, 0);
    // This spacer and its twin after the bars share the free width equally, which keeps the two
    // bars centred.
    bars->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    inVolumeProgr = LevelBar(content, "inVolumeProgr");
    outVolumeProgr = LevelBar(content, "outVolumeProgr");
    bars->addLayout(BarColumn(content, "verticalLayout_3", inVolumeProgr,
                              Icon(content, "outVolLabel", "outputVolume",
                                   ":/Icons/Resources/skins/default/icons/quality-window/input_sound.svg")));
    bars->addLayout(BarColumn(content, "verticalLayout_2", outVolumeProgr,
                              Icon(content, "inVolLabel", "inputVolume",
                                   ":/Icons/Resources/skins/default/icons/quality-window/output_sound.svg")));
    bars->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    grade->addLayout(bars);
    // Takes the spare height, so digit, word and bars stay at the top. The other two columns end
    // the same way.
    grade->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    row->addLayout(grade);

    auto* quality = new QVBoxLayout;
    quality->setObjectName("verticalLayout_Quality");
    quality->setSpacing(0);
    quality->setContentsMargins(5, 0, 5, 0);
    headerQualityLabel = Header(content, "headerQualityLabel", "Quality");
    quality->addWidget(headerQualityLabel);
    // Fills qualityRows, which shownText and the pointer assignment below both read.
    quality->addLayout(Grid(content, "gridLayout", QMargins(10, 16, 5, 0), kQualityRows,
                            static_cast<int>(std::size(kQualityRows)), qualityRows));
    quality->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    row->addLayout(quality);

    auto* line = new QFrame(content);
    line->setObjectName("line");
    line->setMinimumSize(3, 475);
    // A plain frame line is drawn in the foreground colour, which this sets.
    line->setStyleSheet("color: #c9c9c9;");
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Plain);
    line->setLineWidth(1);
    line->setMidLineWidth(1);
    row->addWidget(line);

    auto* details = new QVBoxLayout;
    details->setObjectName("verticalLayout_CallDetails");
    details->setSpacing(0);
    details->setContentsMargins(5, 0, 5, 0);
    headerCallDetailsLabel = Header(content, "headerCallDetailsLabel", "Call Details");
    details->addWidget(headerCallDetailsLabel);
    details->addLayout(Grid(content, "gridLayout_2", QMargins(5, 16, 0, 0), kDetailRows,
                            static_cast<int>(std::size(kDetailRows)), detailRows));
    details->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    row->addLayout(details);

    // Addresses of the form's pointers in kQualityRows order: entry 4 is packetLossLabel, and row
    // 4 of the table creates the label of that name. A row added to the table needs an entry here
    // too, because the loop is bounded by the number of rows.
    QLabel** values[] = {&destAddrLabel,       &TxCodecLabel,   &RxCodecLabel,       &encriptionLabel,
                         &packetLossLabel,     &jitterBufferLabel, &perceivedDelayLabel, &pingDelayLabel,
                         &bytesSentLabel,      &bytesReceivedLabel, &QoSDSCPLabel,     &QoS802pTagLabel};
    for (int i = 0; i < qualityRows.size(); ++i)
        *values[i] = qualityRows[i].second;
}
