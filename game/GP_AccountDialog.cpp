/*
 * Asks the player for a hall-of-fame account and remembers the answer in the registry.
 * GP_PromptEMail reads the stored address and may call AskForAccount. AskForAccount registers the
 * in-memory template and runs the dialog with a GP_AccountDialogRun, which GP_AccountDialogProc
 * keeps in currentRun for the helpers. OnRegister checks the fields, starts the online request and
 * pumps messages in AwaitAnswer until it is answered. The dialog's end code (1, 0 or
 * DialogEndedForQuit) decides what AskForAccount stores. currentRun must be set by WM_INITDIALOG
 * before any helper runs, and it is cleared once the dialog returns.
 */
#include "GP_AccountDialog.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

#include "GP_Main.h"
#include "GP_Online.h"
#include "platform/win32_registry.h"
#include "platform/win32_window.h"

namespace {

using platform::DialogItemKind;

constexpr const char* kAccountKey = "Software\\Morvadel\\";
constexpr const char* kEMailValue = "VelmorineEMail";
// A value whose reported size is above this is read back as an empty string, so the prompt treats
// it like a declined account.
constexpr DWORD kMaxStoredEMailBytes = 4096;

// While the account request is out, the program's messages are served this often.
constexpr std::chrono::milliseconds kServeMessagesEvery{20};

// Field limits of the dialog's edits.
constexpr int kNameChars = 255;
// FieldText adds one byte for the terminator, so an e-mail field reads into a 1024-byte buffer.
constexpr int kEMailChars = 1023;
constexpr int kCityChars = 127;

// Field order follows GP_AccountTexts. The labels' order also gives the indices that MissingField
// returns (0 first name, 1 last name, 2 e-mail).
const GP_AccountTexts kEnglish = {
    "Account Creation",
    "Register Now!",
    "Don't register now.",
    {"First name", "Last name", "E-mail address", "City", "Country"},
    "In order to be able to post your relusts to WorldWide Hall Of Fame you should create an account on our server "
    "using this form.",
    "After creating an account it's easier for you to get technical support from the developer and to be informed "
    "about product updates, add-ons and new games released by Morvadel Entertainment.",
    "To create an account just enter your name, email address, city and country (as it would appear in the Worldwide "
    "Hall Of Fame) into the corresponding fields and press \"Create account\" button. Note that you must have an "
    "active Internet connection in order create an account.",
    "Fill in the \"%s\" field.",
    "Congratulations!\nYou have successfully created your account.\nThank you for choosing Morvadel Entertainment "
    "product.",
    "Unable to connect to the server.",
};

const GP_AccountTexts kRussian = {
    "Создание записи на сервере",
    "Зарегистрировать игру",
    "Не регистрировать сейчас",
    {"Имя", "Фамилия", "E-mail", "Город", "Страна"},
    "Чтобы включить возможность отправки ваших результатов во Всемирный Зал Славы, вам необходимо ввести свои "
    "персональные данные в эту форму для создания записи на нашем сервере.",
    "Также создание записи облегчает получение технической поддержки от разработчика и облегчает получение "
    "уведомлений об обновлениях продукта.",
    "Чтобы создать запись на сервере, просто введите свое имя, адрес электронной почты, название города и страны "
    "(так, как это все должно появиться во Всемирном Зале Славы) в соответствующие поля справа и нажмите кнопку "
    "\"Создать запись\".У вас должно быть активное интернет-соединение, чтобы создание записи прошел успешно.",
    "Введите данные в поле \"%s\".",
    "Поздравляем!\nСозздание записи прошло успешно.\nСпасибо за выбор продуктов компании Morvadel Entertainment.",
    "Не удалось соединиться с сервером.",
};

// Items read as {control, kind, text, x, y, width, height, style}; -1 marks items no code
// addresses. Texts stay empty here and ShowTexts fills them at open, so one template serves both
// languages. The picture path is built when the template is first registered.
platform::DialogTemplate AccountTemplate()
{
    platform::DialogTemplate dialog;
    dialog.width = 522;
    dialog.height = 257;
    const DWORD tab = platform::kDialogTabStop;
    const DWORD right = platform::kDialogAlignRight;
    dialog.items = {
        {-1, DialogItemKind::Picture, GP_WorkingFolder + "/RESOURCE/" + GP_AccountPictureFile, 7, 7, 140, 243, 0},
        {-1, DialogItemKind::GroupBox, "", 155, 4, 360, 222, 0},
        {GP_AccountTextAim, DialogItemKind::Text, "", 163, 14, 344, 26, 0},
        {GP_AccountTextBenefit, DialogItemKind::Text, "", 163, 42, 344, 26, 0},
        {GP_AccountTextHowTo, DialogItemKind::Text, "", 163, 70, 344, 42, 0},
        {GP_AccountLabelFirstName, DialogItemKind::Text, "", 163, 120, 80, 10, right},
        {GP_AccountFirstName, DialogItemKind::Edit, "", 250, 118, 250, 12, tab},
        {GP_AccountLabelLastName, DialogItemKind::Text, "", 163, 140, 80, 10, right},
        {GP_AccountLastName, DialogItemKind::Edit, "", 250, 138, 250, 12, tab},
        {GP_AccountLabelEMail, DialogItemKind::Text, "", 163, 160, 80, 10, right},
        {GP_AccountEMail, DialogItemKind::Edit, "", 250, 158, 250, 12, tab},
        {GP_AccountLabelCity, DialogItemKind::Text, "", 163, 180, 80, 10, right},
        {GP_AccountCity, DialogItemKind::Edit, "", 250, 178, 250, 12, tab},
        {GP_AccountLabelCountry, DialogItemKind::Text, "", 163, 200, 80, 10, right},
        {GP_AccountCountry, DialogItemKind::ComboBox, "", 250, 198, 250, 120, tab | platform::kDialogSorted},
        {GP_AccountRegister, DialogItemKind::DefaultPushButton, "", 300, 234, 100, 16, tab},
        {GP_AccountLater, DialogItemKind::PushButton, "", 408, 234, 107, 16, tab},
    };
    return dialog;
}

// OnOpen, OnRegister and AwaitAnswer dereference this without a check. The dialog procedure only
// reads it after testing it for null.
GP_AccountDialogRun* currentRun = nullptr;

// The zeroed buffer holds maxChars characters plus the terminator, and longer entries are cut.
// With kNameChars, for example, a 300-character name comes back as its first 255 characters.
std::string FieldText(HWND dialog, int id, int maxChars)
{
    std::vector<char> text(static_cast<std::size_t>(maxChars) + 1);
    GetDlgItemTextA(dialog, id, text.data(), maxChars + 1);
    return text.data();
}

void CentreOnScreen(HWND dialog)
{
    RECT rect{};
    GetWindowRect(dialog, &rect);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    // For example, an 800-pixel-wide dialog on a 1024-pixel screen lands at x = (1024 - 800) / 2 =
    // 112. SWP_NOSIZE keeps its size.
    SetWindowPos(dialog, nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void ShowTexts(HWND dialog, const GP_AccountTexts& texts)
{
    SetWindowTextA(dialog, texts.title);
    SetDlgItemTextA(dialog, GP_AccountRegister, texts.registerButton);
    SetDlgItemTextA(dialog, GP_AccountLater, texts.laterButton);
    const int labels[] = {GP_AccountLabelFirstName, GP_AccountLabelLastName, GP_AccountLabelEMail, GP_AccountLabelCity,
                          GP_AccountLabelCountry};
    // Five labels, the same count as GP_AccountTexts::labels.
    for (int i = 0; i < 5; ++i) SetDlgItemTextA(dialog, labels[i], texts.labels[i]);
    SetDlgItemTextA(dialog, GP_AccountTextAim, texts.aim);
    SetDlgItemTextA(dialog, GP_AccountTextBenefit, texts.benefit);
    SetDlgItemTextA(dialog, GP_AccountTextHowTo, texts.howTo);
}

void OnOpen(HWND dialog)
{
    // Pairs with the ShowCursor(FALSE) in GP_PromptEMail.
    ShowCursor(TRUE);
    CentreOnScreen(dialog);
    ShowTexts(dialog, GP_AccountTextsFor(currentRun->language));
    for (const char* country : GP_Countries)
        SendDlgItemMessageA(dialog, GP_AccountCountry, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(country));
}

void Tell(const GP_AccountTexts& texts, const std::string& text)
{
    MessageBoxA(nullptr, text.c_str(), texts.title, MB_OK | MB_ICONINFORMATION);
}

// The label of the first field that is empty or not an e-mail address, or -1 when all are filled.
int MissingField(const std::string& first, const std::string& last, const std::string& email)
{
    // City and country are not checked; only these three fields block the request.
    if (first.empty()) return 0;
    if (last.empty()) return 1;
    if (email.empty() || !GP_IsValidEMail(email)) return 2;
    return -1;
}

bool IsInput(UINT message)
{
    // Keyboard messages plus mouse messages from WM_MOUSEMOVE up to the middle-button double
    // click. A click on the close box is a non-client message outside these ranges, so it is still
    // dispatched and reaches the dialog as SC_CLOSE.
    return (message >= WM_KEYDOWN && message <= WM_SYSCHAR) || (message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK);
}

// A message that comes while the account request is out: input is dropped, so that none of it acts on what
// follows; a close of the game or a quit is put back for the game's own loop and ends the wait (false).
bool ServeWhileWaiting(const MSG& msg)
{
    if (msg.message == WM_QUIT) {
        // PeekMessage has removed the quit, so it is posted again with its exit code for the outer
        // loop.
        PostQuitMessage(static_cast<int>(msg.wParam));
        return false;
    }
    if (msg.message == WM_CLOSE) {
        // Re-queued, not handled. Returning false stops the draining loop before it would pick the
        // same message up again.
        PostMessageA(msg.hwnd, WM_CLOSE, msg.wParam, msg.lParam);
        return false;
    }
    // Input is neither translated nor dispatched, while painting, timers and other messages go
    // through.
    if (!IsInput(msg.message)) DispatchMessageA(&msg);
    return true;
}

bool ServeWaitingMessages()
{
    MSG msg{};
    // Stops at the first quit or close that is put back, leaving the rest of the queue for the
    // game.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        if (!ServeWhileWaiting(msg)) return false;
    return true;
}

// Keeps the dialog and the program's windows going until the request is answered. A close of the game, a quit or
// a close of the dialog (which ends the game) comes first: Waiting, and the request is the caller's to abandon.
GP_OnlineOutcome AwaitAnswer(const GP_OnlineRequest& request)
{
    // While waiting is set, the dialog procedure swallows commands and turns SC_CLOSE into
    // closedWhileWaiting. The request gets a first WaitFor before any pumping, so a quick answer
    // returns without serving messages.
    currentRun->waiting = true;
    GP_OnlineOutcome outcome = request.WaitFor(kServeMessagesEvery);
    // Each round waits for the request, then drains the queue. Leaving because of a close or a
    // quit keeps the outcome at Waiting, which OnRegister reads as the game's end.
    while (outcome == GP_OnlineOutcome::Waiting && ServeWaitingMessages() && !currentRun->closedWhileWaiting)
        outcome = request.WaitFor(kServeMessagesEvery);
    // A close of the dialog means the game ends, so a quit is left for the game's own loop after
    // the dialog closes.
    if (currentRun->closedWhileWaiting) PostQuitMessage(0);
    currentRun->waiting = false;
    return outcome;
}

// The dialog's "register" command. It ends with 1 on success and 0 on any failure, which
// AskForAccount treats like a decline. It ends with DialogEndedForQuit when the wait was cut
// short.
void OnRegister(HWND dialog)
{
    const GP_AccountTexts& texts = GP_AccountTextsFor(currentRun->language);
    const std::string first = FieldText(dialog, GP_AccountFirstName, kNameChars);
    const std::string last = FieldText(dialog, GP_AccountLastName, kNameChars);
    const std::string email = FieldText(dialog, GP_AccountEMail, kEMailChars);
    if (const int missing = MissingField(first, last, email); missing >= 0) {
        char message[256];
        // The 256-byte buffer cuts an over-long message rather than overflowing.
        std::snprintf(message, sizeof message, texts.missingField, texts.labels[missing]);
        Tell(texts, message);
        return;
    }
    const std::string country = FieldText(dialog, GP_AccountCountry, kNameChars);
    const std::string city = FieldText(dialog, GP_AccountCity, kCityChars);
    // Spaces are taken out of the address before it is sent and before it is stored.
    const std::string address = GP_RemoveSpaces(email);
    const std::unique_ptr<GP_OnlineRequest> request = GP_StartAccountRequest(first, last, address, city, country);
    // A request that could not be started counts as NoReply, so the player sees the failure text.
    const GP_OnlineOutcome outcome = request ? AwaitAnswer(*request) : GP_OnlineOutcome::NoReply;
    if (outcome == GP_OnlineOutcome::Waiting) {
        // Leaving here destroys the unique_ptr and so abandons the request.
        EndDialog(dialog, DialogEndedForQuit);  // the game ends: the question stays open for the next start
        return;
    }
    if (outcome != GP_OnlineOutcome::Taken) {
        GP_LogOnlineFailure("Account not created on the hall of fame", outcome);
        Tell(texts, texts.failure);
        EndDialog(dialog, 0);
        return;
    }
    Tell(texts, texts.success);
    currentRun->registeredEMail = address;
    EndDialog(dialog, 1);
}

// Three results. nullopt means there is no readable value, so the player was never asked. An empty
// string means declined, or a value of the wrong type or size, or a failed second read. Otherwise
// the address.
std::optional<std::string> StoredEMail(HKEY key)
{
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExA(key, kEMailValue, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return std::nullopt;
    if (type != REG_SZ || size > kMaxStoredEMailBytes) return std::string();
    std::vector<char> text(size + 1, '\0');
    if (RegQueryValueExA(key, kEMailValue, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size) !=
        ERROR_SUCCESS)
        return std::string();
    return std::string(text.data());
}

void StoreEMail(HKEY key, const std::string& email)
{
    // The size counts the terminator, so an empty address is written as one byte. The result is
    // not checked.
    RegSetValueExA(key, kEMailValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(email.c_str()),
                   static_cast<DWORD>(email.size() + 1));
}

// Shows the dialog and keeps what it gives; false when it ended for the game's quit.
bool AskForAccount(HKEY key, GP_OnlineAccount& account, std::uint16_t language)
{
    GP_RegisterAccountDialog();
    GP_AccountDialogRun run;
    run.language = language;
    // No module instance is passed, so the template registered above is used. The run lives on
    // this stack frame only for the call.
    const INT_PTR result = DialogBoxParamA(nullptr, MAKEINTRESOURCEA(GP_AccountDialogId), nullptr, GP_AccountDialogProc,
                                           reinterpret_cast<LPARAM>(&run));
    // The run goes out of scope on return, so the pointer must not outlive it.
    currentRun = nullptr;
    if (result == 1) {
        account.eMailKnown = 1;
        account.offerAccount = 0;
        account.putResults = 1;
        // Keeps an address already known when the run registered none.
        if (run.registeredEMail) account.playerEMail = run.registeredEMail;
        if (account.playerEMail) StoreEMail(key, *account.playerEMail);
        return true;
    }
    // Declined (its "later" button, or its close box, which is that button): remembered as an empty address, unless
    // an account is known already. Any other result (the dialog not shown, or ended by the game's quit) leaves the
    // question open.
    if (result == 0 && !(account.playerEMail && !account.playerEMail->empty())) StoreEMail(key, "");
    // Only the game's quit reports false. A dialog that failed to show lets the game go on.
    return result != DialogEndedForQuit;
}

}  // namespace

const GP_AccountTexts& GP_AccountTextsFor(std::uint16_t language)
{
    // Any language other than the Russian ID gets English.
    return language == GP_RussianLanguage ? kRussian : kEnglish;
}

void GP_RegisterAccountDialog()
{
    static std::once_flag once;
    // The template is built and registered only on the first call.
    std::call_once(once,
                   [] { platform::RegisterDialogTemplate(MAKEINTRESOURCEA(GP_AccountDialogId), AccountTemplate()); });
}

INT_PTR GP_AccountDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        // Every later message relies on this pointer.
        currentRun = reinterpret_cast<GP_AccountDialogRun*>(lParam);
        OnOpen(dialog);
        return TRUE;
    }
    const bool waiting = currentRun && currentRun->waiting;  // none before WM_INITDIALOG
    // The low four bits of an SC_ value are masked off as Win32 requires. Consuming the close
    // while waiting stops the default close from becoming IDCANCEL, which would be GP_AccountLater
    // (2) and end the dialog.
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE && waiting) {
        currentRun->closedWhileWaiting = true;
        return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    // Swallows commands while waiting. Otherwise a second OnRegister could start inside the first
    // one's message pump.
    if (waiting) return TRUE;
    switch (LOWORD(wParam)) {
    case GP_AccountRegister: OnRegister(dialog); return TRUE;
    case GP_AccountLater: EndDialog(dialog, 0); return TRUE;
    default: return FALSE;
    }
}

bool GP_PromptEMail(bool ask, GP_OnlineAccount& account, std::uint16_t language)
{
    HKEY key = nullptr;
    // The key is created if absent. If it cannot be opened, stored stays nullopt and the dialog is
    // shown.
    const bool opened = RegCreateKeyExA(HKEY_CURRENT_USER, kAccountKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                        KEY_ALL_ACCESS, nullptr, &key, nullptr) == ERROR_SUCCESS;
    const std::optional<std::string> stored = opened ? StoredEMail(key) : std::nullopt;
    const bool known = stored && !stored->empty();
    account.eMailKnown = known ? 1 : 0;
    account.offerAccount = known ? 0 : 1;
    if (known) account.playerEMail = *stored;
    // Parsed as (stored && !ask) ? true : AskForAccount(...). Any stored value, even an empty one,
    // skips the dialog unless ask is set. For example, a stored empty value with ask false gives
    // known false, offerAccount 1, no dialog and true.
    const bool goesOn = stored && !ask ? true : AskForAccount(key, account, language);
    if (opened) {
        RegFlushKey(key);
        RegCloseKey(key);
    }
    ShowCursor(FALSE);
    return goesOn;
}

void GP_EMailPromptAction(HWND mainWindow, GP_OnlineAccount& account, std::uint16_t language)
{
    ShowWindow(mainWindow, SW_HIDE);
    ShowCursor(TRUE);
    // The result is ignored. On a cut-short wait the quit or close is already back in the queue
    // for the game's loop.
    GP_PromptEMail(true, account, language);
    ShowCursor(FALSE);
    ShowWindow(mainWindow, SW_SHOW);
}
