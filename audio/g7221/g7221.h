// A fixed-point transform codec with the structure of ITU-T G.722.1: 7 kHz of audio at 16 kHz, or
// 14 kHz at 32 kHz, in frames of 20 ms and with one frame of delay. Its code tables are its own
// (see tables.h), so other implementations cannot decode its frames.
//
// A coded frame is a run of 16-bit words in host order, most significant bit first.
#pragma once

#include <cstdint>

namespace YAUDIOFILTER {

struct G7221Encoder;
struct G7221Decoder;

// 16000 or 32000 Hz, and 8000 to 48000 bit/s in steps of 800 whose frame holds the longest power
// envelope and the control value: at 32000 Hz that leaves out the lowest rates.
bool G7221_CheckParams(int32_t sampleRate, int32_t bitRate);

// Null for refused parameters or without memory.
G7221Encoder* G7221Enc_Create(int32_t sampleRate, int32_t bitRate);
// Takes exactly one frame and returns the words written, or 0.
int32_t G7221Enc_Encode(G7221Encoder* encoder, const int16_t* samples, int32_t count,
                        uint16_t* words);
void G7221Enc_Destroy(G7221Encoder* encoder);

G7221Decoder* G7221Dec_Create(int32_t sampleRate, int32_t bitRate);
// Takes exactly one frame and returns the samples written, or 0. A frame that fails its checks is
// replaced by the good one before it, and any further one by silence.
int32_t G7221Dec_Decode(G7221Decoder* decoder, const uint16_t* words, int32_t count,
                        int16_t* samples);
void G7221Dec_Destroy(G7221Decoder* decoder);

}  // namespace YAUDIOFILTER
