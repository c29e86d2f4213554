// A scripted menu form: the ordered pages of one form file ("<name>.guiform.txt"), each a tree of form controls,
// and the process-wide collection of the form files of the library's "Resources" folder.
#pragma once
#include <memory>

#include "forms/FormControl.h"
#include "foundation/ObjectFileCollection.h"

class CFormFrameControl;

class CForm : public CObject {
    DECLARE_PERSISTENT_CLASS(CForm)
public:
    CForm();
    ~CForm() override;

    // Every control of the form takes its run-time values from its defaults.
    void AfterLoad(ReferenceSlot* references) override;

    // The windows of the page at the index and of all its descendants, made in the container with the theme of
    // the theme source at the layout scale; nothing for an index that names no page.
    void CreatePageWindows(int page, CJWindow* themeSource, CJWindow* container, float layoutScale);
    void DestroyPageWindows(int page);
    // The windows of every entry of the form, made in the container (a form embedded in a page of another).
    void CreateAllWindows(CJWindow* themeSource, CJWindow* container, float layoutScale);
    void DestroyAllWindows();
    // Whether the form's windows (or a copy's) are being made further up: a form embedded in itself, directly or
    // through others, is made once.
    bool IsMakingWindows() const;
    // A copy of the form with controls of its own, their run-time values taken from their defaults: one showing of
    // the form whose windows and pictures no other showing touches.
    std::unique_ptr<CForm> MakeCopy() const;

    // Whether every number of the form file lies within its bounds (FormControl.h); a form whose numbers do not
    // is taken as a file that failed to load.
    bool NumbersInRange() const;

    int GetPageCount() const { return m_Controls.count; }
    // The entry at the index (a page, or null for an empty entry or an index outside the form).
    CFormControl* GetPage(int i) const;
    // The index of an entry, -1 when it is not one of this form's.
    int IndexOfPage(const CFormControl* page) const;
    // Exchanges the pages of two forms.
    void SwapPages(CForm& other);

private:
    friend void DeclareForm(ClassInfo* record);
    // The form this one was copied from, or itself.
    const CForm* Original() const { return m_original ? m_original : this; }

    RawArray m_Controls;
    const CForm* m_original = nullptr;
};

// The form files under "Resources", registered as "GUI Forms"; each form is read when first asked for and stays
// loaded until the library goes.
class FormFileCollection : public ObjectFileCollection<CForm> {
public:
    static constexpr const char* kListName = "GUI Forms";
    static constexpr const char* kFolder = "Resources";
    static constexpr const char* kExtension = "guiform.txt";

    FormFileCollection() : ObjectFileCollection<CForm>(kListName, kFolder, kExtension) {}

protected:
    // A form whose numbers are out of range is not kept: its file failed to load.
    void LoadItem(int i) override;
};

// The library's form collection, made (and registered) when the library loads.
FormFileCollection& GetFormFileCollection();
