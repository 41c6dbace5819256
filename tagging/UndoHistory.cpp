#include "tagging/UndoHistory.h"

void UndoHistory::setScope(const wxString& scope)
{
    if (scope != m_scope)
        clear();
    m_scope = scope;
}

void UndoHistory::record(std::unique_ptr<UndoStep> step, const wxString& scope)
{
    if (!step || scope != m_scope)
        return;
    m_redo.clear();
    if (m_open && !m_undo.empty() && m_undo.back()->absorb(*step)) {
        changed();
        return;
    }
    m_undo.push_back(std::move(step));
    while (m_undo.size() > kLimit)
        m_undo.pop_front();
    m_open = true;
    changed();
}

wxString UndoHistory::undoName() const { return m_undo.empty() ? wxString() : m_undo.back()->name(); }

wxString UndoHistory::redoName() const { return m_redo.empty() ? wxString() : m_redo.back()->name(); }

UndoOutcome UndoHistory::undo()
{
    m_open = false;
    if (m_undo.empty())
        return UndoOutcome::refused(wxString(), true);
    std::unique_ptr<UndoStep> step = std::move(m_undo.back());
    m_undo.pop_back();
    UndoOutcome outcome = step->undo();
    if (outcome.done)
        m_redo.push_back(std::move(step));
    else if (outcome.keep)
        m_undo.push_back(std::move(step));
    changed();
    return outcome;
}

UndoOutcome UndoHistory::redo()
{
    m_open = false;
    if (m_redo.empty())
        return UndoOutcome::refused(wxString(), true);
    std::unique_ptr<UndoStep> step = std::move(m_redo.back());
    m_redo.pop_back();
    UndoOutcome outcome = step->redo();
    if (outcome.done)
        m_undo.push_back(std::move(step));
    else if (outcome.keep)
        m_redo.push_back(std::move(step));
    changed();
    return outcome;
}

void UndoHistory::clear()
{
    m_undo.clear();
    m_redo.clear();
    m_open = false;
    changed();
}
