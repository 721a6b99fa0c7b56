// The display half of the video library: the local preview, remote video and overlay texts.
//
// Every entry does nothing, and returns 0, for a null object. All are thread-safe but for the
// Destroy entries. `renderer` is a handle from CreateRender; for one that is not in use an entry
// returns 0, else 1 unless it says otherwise.
#pragma once

#include <windows.h>

#include <cstdint>

#include "kzmedia/play_sync_time.h"
#include "video/display/render_records.h"

namespace YVideo {

class CLocalVideoRenderManager;
class CYVideoRenderManager;
class CVideoTextWriter;

// Overlay texts for planar 4:2:0 frames, drawn in the order of their ids. A null text removes the
// item. SetText and SetTextEx work on id 0. A text is sizeNum / sizeDen of the frame's height.

CVideoTextWriter* VideoTextWriter_Create();
void VideoTextWriter_Destroy(CVideoTextWriter* writer);
int VideoTextWriter_GetCount(CVideoTextWriter* writer);
void VideoTextWriter_SetFormat(CVideoTextWriter* writer, const BITMAPINFOHEADER* format);
void VideoTextWriter_SetTextById(CVideoTextWriter* writer, int id, const wchar_t* text,
                                 COLORREF colour, int sizeNum, int sizeDen, int x, int y);
void VideoTextWriter_SetTextEx(CVideoTextWriter* writer, const wchar_t* text, COLORREF colour,
                               int sizeNum, int sizeDen, int x, int y);
void VideoTextWriter_SetText(CVideoTextWriter* writer, const wchar_t* text);
void VideoTextWriter_DestroyAll(CVideoTextWriter* writer);
void VideoTextWriter_DrawOnFrame(CVideoTextWriter* writer, uint8_t* frame, int lumaStride);

// The local preview: one stream of planar 4:2:0 frames, drawn by every renderer of the manager on
// the thread that calls RenderFrame.

CLocalVideoRenderManager* LocalVideoRenderManager_Create();
void LocalVideoRenderManager_Destroy(CLocalVideoRenderManager* manager);
// Returns the handle, counted from 1 and never reused, or 0. `notify` is copied and may be null.
int LocalVideoRenderManager_CreateRender(CLocalVideoRenderManager* manager, HWND window,
                                         const RenderNotify* notify);
void LocalVideoRenderManager_DestroyRender(CLocalVideoRenderManager* manager, int renderer);
void LocalVideoRenderManager_DestroyAllRenders(CLocalVideoRenderManager* manager);
int LocalVideoRenderManager_GetRenderCount(CLocalVideoRenderManager* manager);
// Also holds for the renderers that are created later.
void LocalVideoRenderManager_SetFormat(CLocalVideoRenderManager* manager,
                                       const BITMAPINFOHEADER* format);
// Ignores a frame whose length is not the format's image size.
void LocalVideoRenderManager_RenderFrame(CLocalVideoRenderManager* manager, const uint8_t* data,
                                         uint32_t length);
int LocalVideoRenderManager_EnableRender(CLocalVideoRenderManager* manager, int renderer, int flag);
// In the window's client coordinates. It does not follow the window's size.
int LocalVideoRenderManager_SetDisplayRect(CLocalVideoRenderManager* manager, int renderer,
                                           const RECT* rect);
int LocalVideoRenderManager_GetDestRect(CLocalVideoRenderManager* manager, int renderer, RECT* out);
int LocalVideoRenderManager_SetAspectMode(CLocalVideoRenderManager* manager, int renderer,
                                          int mode);
void LocalVideoRenderManager_ChangeWindow(CLocalVideoRenderManager* manager, int renderer,
                                          HWND window);
int LocalVideoRenderManager_SetText(CLocalVideoRenderManager* manager, int renderer,
                                    const wchar_t* text);
int LocalVideoRenderManager_SetTextEx(CLocalVideoRenderManager* manager, int renderer,
                                      const wchar_t* text, COLORREF colour, int sizeNum,
                                      int sizeDen, int x, int y);
int LocalVideoRenderManager_SetTextById(CLocalVideoRenderManager* manager, int renderer, int id,
                                        const wchar_t* text, COLORREF colour, int sizeNum,
                                        int sizeDen, int x, int y);
// Has the next frame drawn written to a BMP file. 0 for a path that is null or MAX_PATH long.
int LocalVideoRenderManager_Snapshot(CLocalVideoRenderManager* manager, int renderer,
                                     const wchar_t* path);
int LocalVideoRenderManager_GetVideoInfo(CLocalVideoRenderManager* manager, int renderer,
                                         VideoRenderInfo* out);
// Draws nothing: the preview keeps no frame.
int LocalVideoRenderManager_Redraw(CLocalVideoRenderManager* manager, int renderer);
void LocalVideoRenderManager_SetRawDataCallback(CLocalVideoRenderManager* manager, int renderer,
                                                void* user, RenderRawDataCallback callback);

// Remote video: each renderer takes the packets of one sender, and decodes and draws them on a
// thread of its own when they are due. Entries of the same name work as those above.

CYVideoRenderManager* YVideoRenderManager_Create();
void YVideoRenderManager_Destroy(CYVideoRenderManager* manager);
int YVideoRenderManager_CreateRender(CYVideoRenderManager* manager, HWND window,
                                     const RenderNotify* notify);
// Returns 1 also for a handle that is not in use.
int YVideoRenderManager_DestroyRender(CYVideoRenderManager* manager, int renderer);
void YVideoRenderManager_DestroyAllRenders(CYVideoRenderManager* manager);
int YVideoRenderManager_GetRenderCount(CYVideoRenderManager* manager);
// The video follows `clock` for as long as somebody keeps setting it. Null disconnects it.
int YVideoRenderManager_SetPlaySyncTime(CYVideoRenderManager* manager, int renderer,
                                        IPlaySyncTime* clock);
// One whole packet, with its header. It is copied.
int YVideoRenderManager_InputPacket(CYVideoRenderManager* manager, int renderer,
                                    const uint8_t* packet, uint32_t length);
// Copies the last key-frame packet into `buffer`, which holds `*length` bytes. When it cannot, it
// returns 0 and sets `*length` to the size needed (0 without such a packet).
int YVideoRenderManager_GetLastKeyFrame(CYVideoRenderManager* manager, int renderer,
                                        uint8_t* buffer, int* length);
int YVideoRenderManager_EnableRender(CYVideoRenderManager* manager, int renderer, int flag);
int YVideoRenderManager_SetDisplayRect(CYVideoRenderManager* manager, int renderer,
                                       const RECT* rect);
int YVideoRenderManager_GetDestRect(CYVideoRenderManager* manager, int renderer, RECT* out);
int YVideoRenderManager_SetAspectMode(CYVideoRenderManager* manager, int renderer, int mode);
void YVideoRenderManager_ChangeWindow(CYVideoRenderManager* manager, int renderer, HWND window);
int YVideoRenderManager_SetText(CYVideoRenderManager* manager, int renderer, const wchar_t* text);
int YVideoRenderManager_SetTextEx(CYVideoRenderManager* manager, int renderer, const wchar_t* text,
                                  COLORREF colour, int sizeNum, int sizeDen, int x, int y);
int YVideoRenderManager_SetTextById(CYVideoRenderManager* manager, int renderer, int id,
                                    const wchar_t* text, COLORREF colour, int sizeNum, int sizeDen,
                                    int x, int y);
// Writes the current picture to a BMP file at once. 0 when no file was written.
int YVideoRenderManager_Snapshot(CYVideoRenderManager* manager, int renderer, const wchar_t* path);
int YVideoRenderManager_GetVideoInfo(CYVideoRenderManager* manager, int renderer,
                                     VideoRenderInfo* out);
// Draws the current picture again.
int YVideoRenderManager_Redraw(CYVideoRenderManager* manager, int renderer);
void YVideoRenderManager_SetRawDataCallback(CYVideoRenderManager* manager, int renderer, void* user,
                                            RenderRawDataCallback callback);

}  // namespace YVideo
