#pragma once
// The questions of a file transfer asked with the program's dialogs: the "Confirm File
// Replace" message box, the tag dialog for each file, and a progress window while the rest
// of a large drop is brought in with a saved answer. Errors are collected and shown
// together in one box at the end (ShowErrors), so a failing batch does not bury the user
// under one box per file.
#include "filelist/TransferQuestions.h"

#include <memory>
#include <vector>

class wxProgressDialog;

class TransferDialogs : public TransferQuestions
{
public:
    TransferDialogs();
    ~TransferDialogs() override;

    bool askYesNo(const wxString& message, const wxString& caption) override;
    std::optional<TagDialogResults> askTags(int docId, const wxString& fileName, int tagId,
                                            bool several) override;
    void error(const wxString& text) override;
    bool progress(std::size_t done, std::size_t total) override;

    // Shows the collected errors in one box (nothing when there were none) and forgets them.
    void ShowErrors();
    const std::vector<wxString>& GetErrors() const { return m_errors; }

    // The text of that box: at most kMaxListedErrors errors, then how many more there were.
    static wxString ErrorText(const std::vector<wxString>& errors);
    static constexpr std::size_t kMaxListedErrors = 12;
    // Batches at least this long get a progress window for their unattended rest.
    static constexpr std::size_t kProgressThreshold = 20;

private:
    void CloseProgress();

    std::vector<wxString> m_errors;
    std::unique_ptr<wxProgressDialog> m_progress;
};
