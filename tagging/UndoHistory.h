#pragma once
// The window's list of changes that can be taken back (Ctrl+Z) and made again
// (Shift+Ctrl+Z). The window owns one and hands it to whatever records into it; each step
// knows how to undo and redo itself and checks the disk and the database before it acts, so
// that it never overwrites a file that appeared since nor acts on one changed under it.
// Model code: no windows.
#include <wx/string.h>

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

// What one undo or redo did: for the window to refresh the panes and tell the user.
struct UndoOutcome
{
    bool done = false;   // the change was undone (or redone)
    // When not done: the step stays where it was (something in the way that the user can
    // move), instead of being dropped (what it would act on is gone or changed).
    bool keep = true;
    wxString message;    // why it was refused, or what part could not be done; empty: nothing to say
    std::vector<wxString> names; // files of the folder that came, went or were renamed (both names)
    std::vector<int> docIds;     // documents whose description or tags changed
    // A tag was renamed, or came back or went with its links: every row's tags again. (Rows
    // that came or went, and tags no file carries, need only the named files and docIds.)
    bool tagsChanged = false;

    static UndoOutcome refused(const wxString& message, bool keep)
    {
        UndoOutcome o;
        o.message = message;
        o.keep = keep;
        return o;
    }
};

class UndoStep
{
public:
    virtual ~UndoStep() = default;
    // The short name the Edit menu shows after "Undo" or "Redo" ("Rename"), translated.
    virtual wxString name() const = 0;
    virtual UndoOutcome undo() = 0;
    virtual UndoOutcome redo() = 0;
    // Takes the next step into this one when both are one change to the user (typing on in
    // the same description); true when it did, and `next` is then not kept.
    virtual bool absorb(const UndoStep& next)
    {
        (void)next;
        return false;
    }
};

class UndoHistory
{
public:
    // At most this many steps are kept; the oldest go first.
    static constexpr std::size_t kLimit = 100;

    // The place the steps act on (the folder); a new scope forgets every step, and a step
    // recorded for another scope (an edit of a folder left meanwhile landing late) is dropped.
    void setScope(const wxString& scope);
    const wxString& scope() const { return m_scope; }

    // A new change: the redo list is cleared. It may be absorbed by the last step.
    void record(std::unique_ptr<UndoStep> step, const wxString& scope);
    // The next step recorded is not absorbed into the last one.
    void closeLastStep() { m_open = false; }

    bool canUndo() const { return !m_undo.empty(); }
    bool canRedo() const { return !m_redo.empty(); }
    // The names of what Undo and Redo would act on; empty when there is none.
    wxString undoName() const;
    wxString redoName() const;
    std::size_t undoCount() const { return m_undo.size(); }
    std::size_t redoCount() const { return m_redo.size(); }

    // Undoes the last change: done, it moves to the redo list; refused, it stays or is
    // dropped as the outcome says. Nothing to undo gives a plain "not done".
    UndoOutcome undo();
    UndoOutcome redo();
    void clear();
    // Runs after every change of the lists (the window shows the names in its menu).
    void setChanged(std::function<void()> changed) { m_changed = std::move(changed); }

private:
    void changed() const
    {
        if (m_changed)
            m_changed();
    }

    wxString m_scope;
    std::deque<std::unique_ptr<UndoStep>> m_undo; // the newest last
    std::vector<std::unique_ptr<UndoStep>> m_redo;
    bool m_open = false; // the last step may take in the next
    std::function<void()> m_changed;
};
