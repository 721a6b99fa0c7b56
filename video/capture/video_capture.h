// The capture half of the video library's flat interface. Results are 1 for success and 0 for
// failure unless an entry says otherwise.
#pragma once

#include <windows.h>

#include <cstdint>

#include "kzmedia/video_params.h"
#include "video/coding/video_coding.h"

namespace YVideo {

class CLocalVideoRenderManager;
class CVideoCapEncDS;
class CVideoProcessor;

// ---- Capture devices: the system's video input devices whose name can be read

int VideoCaptureDevice_GetCount();
// Returns the name's length in characters; 0, with nothing written, for a wrong index or when the
// name and its terminator do not fit into `capacity` characters.
int VideoCaptureDevice_GetName(int index, wchar_t* buffer, int capacity);

// ---- Video processor: converts, filters, previews and encodes frames pushed into it; the packets
// reach `callback` on the processor's encoder thread. A null processor does nothing.

CVideoProcessor* VideoProcessor_Create(void* user, VideoEncodedCallback callback);
void VideoProcessor_EnableEncode(CVideoProcessor* processor, int flag);
int VideoProcessor_SetParam(CVideoProcessor* processor, const BITMAPINFOHEADER* input,
                            int frameRate, int denoise, int deinterlace, int verticalFlip,
                            const EncoderParams* settings);
int VideoProcessor_SetLocalRenderManager(CVideoProcessor* processor,
                                         CLocalVideoRenderManager* manager);
void VideoProcessor_SetText(CVideoProcessor* processor, const wchar_t* text);
void VideoProcessor_SetTextEx(CVideoProcessor* processor, const wchar_t* text, COLORREF colour,
                              int sizeNum, int sizeDen, int x, int y);
void VideoProcessor_SetTextById(CVideoProcessor* processor, int id, const wchar_t* text,
                                COLORREF colour, int sizeNum, int sizeDen, int x, int y);
void VideoProcessor_PushFrame(CVideoProcessor* processor, double time, const uint8_t* data,
                              uint32_t length);
int VideoProcessor_AdjustVideoParamByWndSize(CVideoProcessor* processor, int windowWidth,
                                             int windowHeight);
// Sets *processor to null.
void VideoProcessor_Destroy(CVideoProcessor** processor);

// ---- Capture and encode: a camera's frames, processed as above. A null object does nothing, and
// so do the entries that reach the camera's driver while there is none.

CVideoCapEncDS* VideoCapEncDS_Create(CapEncParams* settings, void* user,
                                     VideoEncodedCallback callback);
void VideoCapEncDS_EnableEncode(CVideoCapEncDS* capture, int flag);
int VideoCapEncDS_SetParam(CVideoCapEncDS* capture, CapEncParams* settings);
int VideoCapEncDS_GetParam(CVideoCapEncDS* capture, CapEncParams* out);
void VideoCapEncDS_ShowPropertyPage(CVideoCapEncDS* capture, HWND parent);
void VideoCapEncDS_ShowDriverDialog(CVideoCapEncDS* capture, HWND parent);
void VideoCapEncDS_ShowCrossBar(CVideoCapEncDS* capture, HWND parent);
int VideoCapEncDS_GetInputCount(CVideoCapEncDS* capture);
int VideoCapEncDS_GetInputName(CVideoCapEncDS* capture, int index, wchar_t* name, int capacity,
                               int* type);
// By index when `byIndex` is not 0, else by physical connector type.
int VideoCapEncDS_SetInput(CVideoCapEncDS* capture, int index, int type, int byIndex);
int VideoCapEncDS_GetVideoColor(CVideoCapEncDS* capture, int kind, int* value);
int VideoCapEncDS_SetVideoColor(CVideoCapEncDS* capture, int kind, int percent);
int VideoCapEncDS_SetLocalRenderManager(CVideoCapEncDS* capture, CLocalVideoRenderManager* manager);
void VideoCapEncDS_SetText(CVideoCapEncDS* capture, const wchar_t* text);
void VideoCapEncDS_SetTextEx(CVideoCapEncDS* capture, const wchar_t* text, COLORREF colour,
                             int sizeNum, int sizeDen, int x, int y);
void VideoCapEncDS_SetTextById(CVideoCapEncDS* capture, int id, const wchar_t* text,
                               COLORREF colour, int sizeNum, int sizeDen, int x, int y);
void VideoCapEncDS_PushVideoData(CVideoCapEncDS* capture, double time, const uint8_t* data,
                                 uint32_t length);
int VideoCapEncDS_AdjustVideoParamByWndSize(CVideoCapEncDS* capture, int windowWidth,
                                            int windowHeight);
// Sets *capture to null.
void VideoCapEncDS_Destroy(CVideoCapEncDS** capture);

}  // namespace YVideo
