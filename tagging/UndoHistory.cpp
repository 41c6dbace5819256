/*
 * Keeps the two lists of UndoHistory: record pushes a new step (or lets the open last step absorb
 * it), clears the redo list and trims to kLimit; undo and redo move the newest step between the
 * lists through runNewest; every change of the lists ends in changed().
 */
#include "tagging/UndoHistory.h"

void UndoHistory::setScope(const wxString& scope)
{
    // Only a different scope clears the lists, so setting the current scope again keeps every
    // step.
    if (scope != m_scope)
        clear();
    m_scope = scope;
}

void UndoHistory::record(std::unique_ptr<UndoStep> step, const wxString& scope)
{
    // A step for a scope other than the current one is dropped here, unrecorded.
    if (!step || scope != m_scope)
        return;
    m_redo.clear();
    // Any new change empties redo first; absorbing needs m_open, which only a push sets and undo,
    // redo, clear and closeLastStep reset.
    if (m_open && !m_undo.empty() && m_undo.back()->absorb(*step)) {
        changed();
        return;
    }
    m_undo.push_back(std::move(step));
    // The oldest steps leave from the front: with kLimit 100, the 101st record drops the first.
    while (m_undo.size() > kLimit)
        m_undo.pop_front();
    m_open = true;
    changed();
}

wxString UndoHistory::undoName() const { return m_undo.empty() ? wxString() : m_undo.back()->name(); }

wxString UndoHistory::redoName() const { return m_redo.empty() ? wxString() : m_redo.back()->name(); }

namespace {

// Takes the newest step of `from` and runs it: done, it moves to `to`; refused, it stays where
// it was or is dropped, as the step says.
template <typename From, typename To>
UndoOutcome runNewest(From& from, To& to, UndoOutcome (UndoStep::*run)())
{
    if (from.empty())
        return UndoOutcome::refused(wxString(), true);
    std::unique_ptr<UndoStep> step = std::move(from.back());
    from.pop_back();
    // The step is out of both lists while it runs; refused without keep, it is destroyed on
    // return.
    UndoOutcome outcome = ((*step).*run)();
    if (outcome.done)
        to.push_back(std::move(step));
    else if (outcome.keep)
        from.push_back(std::move(step));
    return outcome;
}

} // namespace

UndoOutcome UndoHistory::undo()
{
    // After an undo the next recorded step starts a step of its own.
    m_open = false;
    UndoOutcome outcome = runNewest(m_undo, m_redo, &UndoStep::undo);
    changed();
    return outcome;
}

UndoOutcome UndoHistory::redo()
{
    m_open = false;
    UndoOutcome outcome = runNewest(m_redo, m_undo, &UndoStep::redo);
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
