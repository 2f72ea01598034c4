/*
 * Puts a System V shared memory segment on both sides of the X connection (our mapping and the
 * server's MIT-SHM attachment) with an XImage over it; release undoes each side in turn.
 */
#include "platform/x11/x11_shared_segment.h"

#include "platform/x11/x11_connection.h"

#include <sys/ipc.h>
#include <sys/shm.h>

namespace platform {

bool SharedSegment::attach(Display* dpy, Visual* visual, int depth, size_t bytes)
{
    release();
    m_dpy = dpy;
    m_info.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (m_info.shmid < 0)
        return false;
    m_info.shmaddr = static_cast<char*>(shmat(m_info.shmid, nullptr, 0));
    // Removed at once: the segment goes away with its last user, also
    // when this process is killed.
    shmctl(m_info.shmid, IPC_RMID, nullptr);
    // The segment is already marked for removal before this check, so a failed shmat leaves
    // nothing behind.
    if (m_info.shmaddr == reinterpret_cast<char*>(-1)) {
        m_info.shmaddr = nullptr;
        return false;
    }
    m_info.readOnly = True;
    X11ErrorTrap trap;
    m_attached = XShmAttach(dpy, &m_info);
    m_image.reset(XShmCreateImage(dpy, visual, unsigned(depth), ZPixmap, m_info.shmaddr, &m_info, 1, 1));
    // The trap catches a refused XShmAttach here, after the server has answered.
    if (trap.failed() || !m_image) {
        m_attached = false; // the server never saw it
        release();
        return false;
    }
    m_image->byte_order = LSBFirst;
    m_bytes = bytes;
    return true;
}

void SharedSegment::release()
{
    if (m_attached) {
        XShmDetach(m_dpy, &m_info);
        // Waits until the server has detached before shmdt unmaps our side.
        XSync(m_dpy, False);
    }
    m_attached = false;
    m_image.reset();
    if (m_info.shmaddr)
        shmdt(m_info.shmaddr);
    m_info = {};
    m_bytes = 0;
}

} // namespace platform
