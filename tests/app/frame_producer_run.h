// Runs the test frame producer (tests/frames/frame_producer.cpp) against this process's frame
// file, with its steps ("frame R G B", "bands", "notify", ...), and waits for it to end.
#pragma once

#include <QStringList>

// Exit status of the producer: 0 when every step worked, 2 when the slot was not free; -1 when
// it did not end in time.
int run_frame_producer(const QStringList &steps);
