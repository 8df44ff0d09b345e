/*
 * Paints a one-row, horizontally scrolling strip of numbered cells, one per question, each
 * coloured by its state. QuestionMap is a QScrollArea holding a single QuestionMapCells child.
 * QuestionMap::setCells passes the list and the current number to the child, refits the area's
 * height and scrolls the current cell into view. Cells are numbered from 1, and cell k starts at x
 * = CellGap + (k - 1) * (cell width + CellGap). A left click on a cell emits
 * QuestionMap::questionClicked with its number. QuestionMap reads the child's m_cells and
 * m_current directly.
 */
#include "questionmap.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace {

constexpr int CellHeight = 18;
constexpr int CellGap = 2;

} // namespace

// The painted strip of cells; only the cells in view are drawn, so a set of
// thousands of questions costs no more than one of twenty.
class QuestionMapCells : public QWidget
{
public:
    explicit QuestionMapCells(QuestionMap *map) : QWidget(map), m_map(map)
    {
        setCursor(Qt::PointingHandCursor);
        QFont small = font();
        small.setPixelSize(10);
        setFont(small);
        // With no cells the strip is one gap wide and exactly tall enough for a row of cells plus
        // the gaps above and below.
        setFixedSize(CellGap, CellHeight + 2 * CellGap);
    }

    void setCells(const QList<QuestionMap::Cell> &cells, int current)
    {
        // Cell width and strip size are recomputed only when the number of cells changes; a change
        // of state or current cell only repaints.
        const bool resized = cells.size() != m_cells.size();
        m_cells = cells;
        m_current = current;
        if (resized) {
            // The cell width fits the widest number. For example, 120 cells give 3 digits, so a
            // cell is the advance of "000" plus 8 pixels. An empty list still counts as 1 digit.
            const int digits = int(QString::number(std::max<qsizetype>(1, cells.size())).size());
            m_cellWidth = fontMetrics().horizontalAdvance(QString(digits, u'0')) + 8;
            // For example, 120 cells of width 26 give a strip 120 * 28 + 2 = 3362 pixels wide.
            setFixedSize(int(cells.size()) * (m_cellWidth + CellGap) + CellGap,
                         CellHeight + 2 * CellGap);
        }
        update();
    }

    QRect cellRect(int k) const
    {
        // For example, with width 20, cell 3 starts at x = 2 + 2 * 22 = 46.
        return QRect(CellGap + (k - 1) * (m_cellWidth + CellGap), CellGap, m_cellWidth, CellHeight);
    }

    int cellAt(const QPoint &point) const
    {
        // This inverts cellRect. For example, with width 20, x = 50 gives 48 / 22 + 1 = 3. A point
        // in a gap, such as x = 45, gives cell 2, which spans x 24 to 43, so contains() rejects it
        // and 0 is returned. Negative offsets truncate to cell 1 and are rejected the same way.
        const int k = (point.x() - CellGap) / (m_cellWidth + CellGap) + 1;
        return k >= 1 && k <= m_cells.size() && cellRect(k).contains(point) ? k : 0;
    }

    QList<QuestionMap::Cell> m_cells;
    int m_current = 0;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        const int step = m_cellWidth + CellGap;
        // Only the cells that overlap the exposed rect are visited, clamped to 1 through the cell
        // count.
        const int first = std::max(1, (event->rect().left() - CellGap) / step + 1);
        const int last
            = std::min(int(m_cells.size()), (event->rect().right() - CellGap) / step + 1);
        for (int k = first; k <= last; ++k) {
            const QRect r = cellRect(k);
            if (!r.intersects(event->rect()))
                continue;
            painter.fillRect(r, colour(m_cells.at(k - 1)));
            const bool current = k == m_current;
            // The current cell gets a 2-pixel navy border inset by one pixel so it stays inside
            // the cell. Other cells get a 1-pixel border shrunk to the rect's inclusive edges.
            painter.setPen(current ? QPen(QColor(0, 0, 128), 2)
                                   : QPen(palette().color(QPalette::Mid)));
            painter.drawRect(current ? r.adjusted(1, 1, -1, -1) : r.adjusted(0, 0, -1, -1));
            QFont face = font();
            face.setBold(current);
            painter.setFont(face);
            painter.setPen(Qt::black);
            painter.drawText(r, Qt::AlignCenter, QString::number(k));
        }
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton) {
            // cellAt returns 0 for gaps and for points past the last cell, so those clicks emit
            // nothing.
            if (const int k = cellAt(event->position().toPoint()))
                emit m_map->questionClicked(k);
        }
    }

private:
    QColor colour(QuestionMap::Cell cell) const
    {
        switch (cell) {
        case QuestionMap::Cell::Answered:
            return QuestionMap::AnsweredColor;
        case QuestionMap::Cell::Right:
            return QuestionMap::RightColor;
        case QuestionMap::Cell::Wrong:
            return QuestionMap::WrongColor;
        case QuestionMap::Cell::Unanswered:
            break;
        }
        // Unanswered cells, and any other value, use the palette's base colour.
        return palette().color(QPalette::Base);
    }

    QuestionMap *m_map;
    int m_cellWidth = 20;
};

QuestionMap::QuestionMap(QWidget *parent) : QScrollArea(parent), m_cells(new QuestionMapCells(this))
{
    setWidget(m_cells);
    // The strip keeps its own fixed size and the area scrolls over it, instead of squeezing the
    // cells to fit.
    setWidgetResizable(false);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    fitHeight();
    setToolTip(tr("Mapa pytań: kliknij numer, aby przejść do pytania"));
}

void QuestionMap::setCells(const QList<Cell> &cells, int current)
{
    m_cells->setCells(cells, current);
    fitHeight();
    // Scrolling happens only for a number within the list. The margin of two cell widths keeps
    // neighbouring cells in view.
    if (current >= 1 && current <= cells.size()) {
        const QRect r = m_cells->cellRect(current);
        ensureVisible(r.center().x(), r.center().y(), r.width() * 2, 0);
    }
}

void QuestionMap::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    fitHeight();
}

void QuestionMap::fitHeight()
{
    // The scroll bar's height is added only when the strip is wider than the area, so the bar
    // never covers the cells. resizeEvent calls this again because the width decides it.
    const bool overflows = m_cells->width() > width();
    setFixedHeight(m_cells->height()
                   + (overflows ? horizontalScrollBar()->sizeHint().height() : 0));
}

QList<QuestionMap::Cell> QuestionMap::cells() const
{
    return m_cells->m_cells;
}

int QuestionMap::current() const
{
    return m_cells->m_current;
}

QRect QuestionMap::cellRect(int k) const
{
    return m_cells->cellRect(k);
}
