#pragma once
// Scripted answers for the questions of a file transfer, and a snapshot of directory trees
// to prove afterwards that nothing which existed before was lost or altered.
#include "filelist/TransferQuestions.h"

#include <gtest/gtest.h>
#include <wx/string.h>

#include <dirent.h>
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// The tag dialog's answer "OK" with these fields.
inline TagDialogResults tagAnswer(const wxString& newTags = wxString(), const wxString& description = wxString(),
                                  const wxString& checkedTagIds = wxString(), bool saveRest = false)
{
    TagDialogResults r;
    r.newTags = newTags;
    r.description = description;
    r.checkedTagIds = checkedTagIds;
    r.saveRest = saveRest;
    return r;
}

class TransferScript : public TransferQuestions
{
public:
    struct TagQuestion
    {
        int docId;
        wxString fileName;
        int tagId;
        bool several;
    };

    // Answers in order; running out of answers fails the test and answers No / closes.
    std::deque<bool> yesNo;
    std::deque<std::optional<TagDialogResults>> tags;
    // Runs before the tag question of this file name is answered (to change the world mid-drop).
    std::map<wxString, std::function<void()>> beforeTags;
    // Runs before each yes/no question is answered (to change the world meanwhile).
    std::function<void(const wxString& message)> beforeYesNo;
    // progress() answers false once `done` reaches this.
    size_t stopAt = 0;
    // Runs at each progress report (to change the world between groups of an unattended rest).
    std::function<void(size_t done)> onProgress;

    std::vector<std::pair<wxString, wxString>> asked; // message, caption
    std::vector<TagQuestion> tagQuestions;
    std::vector<wxString> errors;
    std::vector<std::pair<size_t, size_t>> progressCalls;
    // What each file asked about carried already (only files that carry something).
    std::map<wxString, FileCarried> carried;
    // Runs while a worker moves a file's bytes for longer than a moment (to press Stop, say).
    std::function<void(TransferWork&)> onWait;
    size_t waits = 0;
    bool quit = false;

    bool askYesNo(const wxString& message, const wxString& caption) override
    {
        asked.emplace_back(message, caption);
        if (beforeYesNo)
            beforeYesNo(message);
        if (yesNo.empty()) {
            ADD_FAILURE() << "unexpected question: " << message.utf8_string();
            return false;
        }
        const bool a = yesNo.front();
        yesNo.pop_front();
        return a;
    }

    std::optional<TagDialogResults> askTags(int docId, const wxString& fileName, int tagId, bool several) override
    {
        tagQuestions.push_back({docId, fileName, tagId, several});
        if (auto it = beforeTags.find(fileName); it != beforeTags.end())
            it->second();
        if (tags.empty()) {
            ADD_FAILURE() << "unexpected tag dialog for " << fileName.utf8_string();
            return std::nullopt;
        }
        std::optional<TagDialogResults> a = tags.front();
        tags.pop_front();
        return a;
    }

    std::optional<TagDialogResults> askTagsCarried(const wxString& fileName, int tagId, bool several,
                                                   const FileCarried& what) override
    {
        carried[fileName] = what;
        return askTags(0, fileName, tagId, several);
    }

    void waitForTransfer(TransferWork& work) override
    {
        ++waits;
        if (onWait)
            onWait(work);
        work.wait();
    }

    bool quitRequested() const override { return quit; }

    void error(const wxString& text) override { errors.push_back(text); }

    bool progress(size_t done, size_t total) override
    {
        progressCalls.emplace_back(done, total);
        if (onProgress)
            onProgress(done);
        return stopAt == 0 || done < stopAt;
    }

    std::string allErrors() const
    {
        std::string s;
        for (const wxString& e : errors)
            s += e.utf8_string() + "\n";
        return s;
    }
};

// What a tree held: for each entry below the root, its kind and its bytes or link target.
class TreeSnapshot
{
public:
    TreeSnapshot() = default;
    explicit TreeSnapshot(const std::string& root) { add(root); }

    void add(std::string root)
    {
        while (root.size() > 1 && root.back() == '/')
            root.pop_back();
        walk(root);
    }

    // Entries that are gone or differ now, except those in `allowedGone` (moved away).
    std::vector<std::string> lostOrChanged(const std::vector<std::string>& allowedGone = {}) const
    {
        std::vector<std::string> out;
        for (const auto& [path, what] : m_entries) {
            bool allowed = false;
            for (const std::string& a : allowedGone)
                allowed = allowed || path == a;
            const std::string now = describe(path);
            if (now != what && !(allowed && now.empty()))
                out.push_back(path + (now.empty() ? " (gone)" : " (changed)"));
        }
        return out;
    }

    static std::string describe(const std::string& path)
    {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0)
            return std::string();
        if (S_ISLNK(st.st_mode)) {
            char buf[4096];
            const ssize_t n = ::readlink(path.c_str(), buf, sizeof buf);
            return "link:" + std::string(buf, n > 0 ? static_cast<size_t>(n) : 0);
        }
        if (S_ISDIR(st.st_mode))
            return "dir";
        std::ifstream in(path, std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        return "file:" + ss.str();
    }

private:
    void walk(const std::string& path)
    {
        const std::string what = describe(path);
        if (what.empty())
            return;
        m_entries[path] = what;
        if (what != "dir")
            return;
        if (DIR* d = ::opendir(path.c_str())) {
            while (const dirent* e = ::readdir(d)) {
                const std::string n = e->d_name;
                if (n != "." && n != "..")
                    walk(path + "/" + n);
            }
            ::closedir(d);
        }
    }

    std::map<std::string, std::string> m_entries;
};
