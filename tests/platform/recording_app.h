// The application object of the platform tests: it records what reaches its event filter.
#pragma once

#include "zapplication.h"

#include <vector>

struct FilteredEvent {
    int type;
    int keycode;
    bool press;
    bool autoRepeat;
    bool focus;
};

class RecordingApp : public ZApplication {
public:
    using ZApplication::ZApplication;

    bool qwsEventFilter(QWSEvent *event) override;

    std::vector<FilteredEvent> events;
};

extern RecordingApp *recording_app;
