/*
 * Replaces the message-box presenter for its lifetime and records every request. Each request is
 * answered from a queue of scripted answers, then from its default button, then with Ok. The
 * destructor restores the previous presenter.
 */
#include "scriptedmessageboxes.h"

ScriptedMessageBoxes::ScriptedMessageBoxes()
{
    m_previous = MessageBoxes::setPresenter([this](const MessageBoxes::Request &request) {
        m_shown.append(request);
        if (!m_answers.isEmpty())
            return m_answers.takeFirst();
        return request.defaultButton != QMessageBox::NoButton ? request.defaultButton
                                                              : QMessageBox::Ok;
    });
}

ScriptedMessageBoxes::~ScriptedMessageBoxes()
{
    MessageBoxes::setPresenter(std::move(m_previous));
}

QStringList ScriptedMessageBoxes::errors() const
{
    QStringList texts;
    for (const MessageBoxes::Request &request : m_shown) {
        // Only critical boxes carrying the application title count as errors. Other boxes are
        // recorded but left out here.
        if (request.icon == QMessageBox::Critical
            && request.caption == MessageBoxes::applicationTitle())
            texts.append(request.text);
    }
    return texts;
}
