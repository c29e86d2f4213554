// Whether a session frame can show anything the frame before it did not. A frame's picture comes from the window
// tree, the input records (the pointer, the cursor, buttons and keys) and the host's buffer; when none of them
// changed since the frame before, no look moved (every step that moves a look with time or by drawn frames says so,
// toolkit::NoteLookMoving, in the frame's update or in the drawing of the frame before), and the frame before met
// nothing new either (what a change sets off may take a frame more to show, a hover evaluated again after a page
// change), drawing it would give the picture the host's buffer already holds, cell for cell: it goes undrawn, with no
// update rectangles.
#pragma once
#include <optional>

#include "ui/InputState.h"

// The host buffer a frame is copied into: another buffer, pitch or mode has the picture drawn again.
struct HostTarget {
    const void* buffer = nullptr;
    int pitch = 0;
    int mode = 0;
    bool operator==(const HostTarget&) const = default;
};

class FrameChangeWatch {
public:
    // Before the frame's update: what changed since the frame before ended.
    void BeforeUpdate(const HostTarget& target);
    // After the update (and whatever it set off): true when the frame may go undrawn. mustDraw says that the frame
    // is drawn whatever it met (the first frame, a full one, one that switches to an update page).
    bool AfterUpdate(bool mustDraw);
    // The host gave a new palette: the next frame's copies must take it.
    void NoteHostChange() { m_hostChanged = true; }

private:
    struct Records {
        MouseState mouse;
        KeyboardState keys;
        unsigned treeChanges;
        HostTarget target;
        bool operator==(const Records&) const = default;
    };
    Records Take() const;
    // True when the records differ from the last ones taken, which they then replace.
    bool Changed();

    std::optional<Records> m_last;
    HostTarget m_target;
    bool m_hostChanged = false;
    bool m_frameMetChange = true;
    bool m_lastFrameMetChange = true;
};
