// Alerts with buttons: the text and buttons come from the calling plug-in's
// resources, the answer from the scripted user, and both go on the record.
#include <string>

#include "host/KTEmul.h"
#include "standin/toolbox/DialogDriver.h"
#include "standin/toolbox/ScriptedUser.h"
#include "standin/toolbox/ToolboxHost.h"
#include "standin/toolbox/Transcript.h"

using standin::AlertRes;
using standin::ToolboxHost;
using standin::Seen;

extern "C" {

int16_t ShowAlert(int16_t id) {
    ToolboxHost* host = ToolboxHost::Current();
    if (!host) return 0;
    const AlertRes* a = standin::CallerResources().Alert(id);
    if (!a) {
        host->Fault("ShowAlert: the plug-in has no alert " + std::to_string(id));
        return 0;
    }
    int16_t button = 0;
    const bool answered = host->User().NextAlert(button);
    if (answered && (button < 1 || static_cast<size_t>(button) > a->buttons.size())) {
        host->Fault("ShowAlert: alert " + std::to_string(id) + " has no button " + std::to_string(button) +
                    " to press; the default pressed");
        button = a->defaultButton;
    }
    if (!answered) button = a->defaultButton;
    std::string text = "\"" + a->text + "\" [";
    for (size_t i = 0; i < a->buttons.size(); ++i)
        text += (i ? " | " : "") + std::to_string(i + 1) + " " + a->buttons[i];
    text += "] -> " + std::to_string(button) + " (" + a->buttons[static_cast<size_t>(button) - 1] + ")";
    if (!answered) text += ", no answer scripted: the default";
    const size_t at = host->Transcript().Show(Seen::ButtonAlert, id, 0, text);
    host->Transcript().seen[at].answer = button;
    // The script's shortfall, not the plug-in's: asking is what alerts are for.
    if (!answered)
        host->Transcript().Problem("alert " + std::to_string(id) +
                                   " was left unanswered: the script has no more alert answers; its default button " +
                                   std::to_string(button) + " was pressed");
    return button;
}

}  // extern "C"
