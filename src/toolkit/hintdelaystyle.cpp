/*
 * A proxy style that replaces only the tooltip wake-up delay with the milliseconds given at
 * construction and passes every other style hint to the base style.
 */
#include "hintdelaystyle.h"

HintDelayStyle::HintDelayStyle(int delayMs, QStyle *base)
    : QProxyStyle(base), m_delayMs(delayMs) { }

int HintDelayStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                              QStyleHintReturn *returnData) const
{
    if (hint == SH_ToolTip_WakeUpDelay)
        return m_delayMs;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}
