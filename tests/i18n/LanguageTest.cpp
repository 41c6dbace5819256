// The main window as a German or French user sees it: run under LANG=de_DE.UTF-8 and
// LANG=fr_FR.UTF-8 (tests/i18n/CMakeLists.txt), with the catalogs the build compiled.
#include "app/KestrelmoorFrame.h"
#include "app/Translations.h"
#include "filelist/FolderModel.h"
#include "filelist/ListPanel.h"
#include "filelist/MyListCtrl.h"
#include "tests/support/GuiTestSupport.h"

#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/statusbr.h>
#include <wx/stockitem.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utime.h>

namespace {

struct Expected {
    const char* language;    // the start of LANG
    const char* fileMenu;    // the first menu's label
    const char* quickNote;   // Options > Quick Note
    const char* about;       // the About box's text
    const char* stockCancel; // the toolkit's own text for Cancel
    const char* sizeHeader;  // the list's Size column
    const char* date;        // 2026-12-15 21:08 UTC
    const char* size;        // 1536 bytes
    const char* status;      // four files
};

const Expected kExpected[] = {
    {"de_DE", "&Datei", "&Schnellnotiz\tCtrl+N", "Kestrelmoor Version 1.01", "Abbrechen", "Größe",
     "15.12.2026 21:08", "1,5 kB", "4 Dateien"},
    {"fr_FR", "&Fichier", "&Note rapide\tCtrl+N", "Kestrelmoor version 1.01", "Annuler", "Taille",
     "15/12/2026 21:08", "1,5 ko", "4 fichiers"},
};

const Expected* ExpectedForEnvironment()
{
    const char* lang = std::getenv("LANG");
    for (const Expected& e : kExpected)
        if (lang && std::strncmp(lang, e.language, std::strlen(e.language)) == 0)
            return &e;
    return nullptr;
}

class ExpectText : public wxExpectModal<wxMessageDialog>
{
public:
    explicit ExpectText(const wxString& text) : wxExpectModal<wxMessageDialog>(wxID_OK), m_text(text) {}

protected:
    int OnInvoked(wxMessageDialog* dlg) const override
    {
        EXPECT_EQ(dlg->GetMessage(), m_text);
        return wxExpectModal<wxMessageDialog>::OnInvoked(dlg);
    }

private:
    wxString m_text;
};

class LanguageTest : public ::testing::Test
{
protected:
    AppWorkspace ws;
    KestrelmoorFrame* frame = nullptr;
    const Expected* expected = ExpectedForEnvironment();

    void SetUp() override
    {
        ASSERT_TRUE(expected) << "run under LANG=de_DE.UTF-8 or LANG=fr_FR.UTF-8";
        Translations::UseUserLanguage(wxArrayString(1, wxString(KM_BINARY_DIR "/locale")));
        ASSERT_STRNE(std::setlocale(LC_TIME, nullptr), "C")
            << expected->language << ".UTF-8 is not generated here (scripts/setup.sh makes it)";
        struct tm when = {};
        when.tm_year = 2026 - 1900;
        when.tm_mon = 11;
        when.tm_mday = 15;
        when.tm_hour = 21;
        when.tm_min = 8;
        const time_t stamp = timegm(&when);
        for (const char* name : {"Zebra.txt", "Birne.txt", "Äpfel.txt", "apfel.txt"}) {
            const wxString path = ws.folderPath() + wxString::FromUTF8(name);
            ASSERT_TRUE(WriteTextFile(path, std::string(1536, 'x')));
            struct utimbuf times = {stamp, stamp};
            ASSERT_EQ(::utime(path.fn_str(), &times), 0);
        }
    }

    void TearDown() override
    {
        if (frame)
            frame->Destroy();
        PumpEvents(50);
        // The rest of the binary's tests do not depend on the language; leave it as it was.
        wxTranslations::Set(nullptr);
    }

    void open()
    {
        frame = new KestrelmoorFrame(nullptr, wxID_ANY, wxEmptyString, wxPoint(10, 10), wxSize(900, 570),
                                     wxDEFAULT_FRAME_STYLE, "Main Frame");
        frame->Show();
        PumpEvents(100);
    }
};

} // namespace

TEST_F(LanguageTest, MenusDialogsAndTheListSpeakTheLanguageWithItsFormats)
{
    open();
    wxMenuBar* bar = frame->GetMenuBar();
    EXPECT_EQ(bar->GetMenuLabel(0), wxString::FromUTF8(expected->fileMenu));
    wxMenuItem* quickNote = bar->FindItem(KestrelmoorFrame::ID_QuickNote);
    ASSERT_TRUE(quickNote);
    EXPECT_EQ(quickNote->GetItemLabel(), wxString::FromUTF8(expected->quickNote));
    EXPECT_EQ(wxGetStockLabel(wxID_CANCEL, wxSTOCK_NOFLAGS), wxString::FromUTF8(expected->stockCancel));

    wxTEST_DIALOG(frame->ProcessCommand(KestrelmoorFrame::ID_About), ExpectText(wxString::FromUTF8(expected->about)));

    MyListCtrl* list = frame->GetListPanel()->GetListCtrl();
    wxListItem header;
    header.SetMask(wxLIST_MASK_TEXT);
    ASSERT_TRUE(list->GetColumn(FolderModel::ColSize, header));
    EXPECT_EQ(header.GetText(), wxString::FromUTF8(expected->sizeHeader));
    ASSERT_EQ(list->GetItemCount(), 4);
    // Sorted as the language sorts: the accent after the plain letter, case after accents,
    // and both before the next letter.
    const char* const order[] = {"apfel.txt", "Äpfel.txt", "Birne.txt", "Zebra.txt"};
    for (long i = 0; i < 4; ++i) {
        EXPECT_EQ(list->GetItemText(i, FolderModel::ColName), wxString::FromUTF8(order[i])) << i;
        EXPECT_EQ(list->GetItemText(i, FolderModel::ColDate), wxString::FromUTF8(expected->date)) << i;
        EXPECT_EQ(list->GetItemText(i, FolderModel::ColSize), wxString::FromUTF8(expected->size)) << i;
    }
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), wxString::FromUTF8(expected->status));

    // Numbers the program writes for itself keep the point, whatever GTK or the toolkit did to
    // the locale on the way.
    char number[16];
    std::snprintf(number, sizeof number, "%.1f", 1.5);
    EXPECT_STREQ(number, "1.5");
}
