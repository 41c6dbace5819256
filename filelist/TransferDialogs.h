#pragma once
// The questions of a file transfer asked with the program's dialogs: the "Confirm File
// Replace" message box, the tag dialog for each file, and a progress window (file n of N,
// bytes, time left, Stop) while a transfer takes longer than a moment. The window keeps
// answering meanwhile; quitting asks whether to stop the import. Errors are collected and
// shown together in one box at the end (ShowErrors), so a failing batch does not bury the
// user under one box per file.
#include "storage/FolderContext.h"
#include "filelist/TransferQuestions.h"

#include <wx/translation.h>

#include <chrono>
#include <vector>

class TransferProgress;

class TransferDialogs : public TransferQuestions
{
public:
    // The tag dialogs offer the tags of `folder` (none is needed for errors and progress alone).
    explicit TransferDialogs(const FolderContext& folder = FolderContext());
    ~TransferDialogs() override;

    bool askYesNo(const wxString& message, const wxString& caption) override;
    std::optional<TagDialogResults> askTags(int docId, const wxString& fileName, int tagId,
                                            bool several) override;
    std::optional<TagDialogResults> askTagsCarried(const wxString& fileName, int tagId, bool several,
                                                   const FileCarried& carried) override;
    void error(const wxString& text) override;
    bool progress(std::size_t done, std::size_t total) override;
    void waitForTransfer(TransferWork& work) override;
    bool quitRequested() const override { return m_quit; }

    // Shows the collected errors in one box (nothing when there were none) and forgets them.
    // After a quit asked for during the transfer, closes the main window once the import is
    // over.
    void ShowErrors();
    const std::vector<wxString>& GetErrors() const { return m_errors; }

    // The progress window while it is shown (tests).
    TransferProgress* GetProgressWindow() const { return m_window; }

    // The text of that box: at most kMaxListedErrors errors, then how many more there were.
    static wxString ErrorText(const std::vector<wxString>& errors);
    static constexpr std::size_t kMaxListedErrors = 12;
    // A transfer that lasts longer than this shows its progress (tests may shorten it).
    static constexpr std::chrono::milliseconds kShowProgressAfter{500};
    static void SetShowProgressAfter(std::chrono::milliseconds after) { s_showProgressAfter = after; }
    // While a worker runs, the window's events are handled at least this often.
    static constexpr std::chrono::milliseconds kAnswerEvery{20};

    // Asked when the main window is closed while files are being brought in.
    static constexpr const char* kQuitQuestion =
        wxTRANSLATE("Files are still being brought into the folder.\n\nStop the import and quit? The file being copied now is "
        "not imported and stays where it is.");

private:
    void CloseProgress();
    TransferProgress* ProgressWindow();

    static inline std::chrono::milliseconds s_showProgressAfter = kShowProgressAfter;

    FolderContext m_folder;
    std::vector<wxString> m_errors;
    TransferProgress* m_window = nullptr;
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
    bool m_quit = false;
};
