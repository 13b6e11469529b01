#include "programs/capture/video_encoder.h"

#include "media/frame_pipeline.h"
#include "media/yuv420.h"
#include "platform/spawn.h"

struct VideoEncoder {
    std::string pictureFile;
    SpawnedProcess ffmpeg;
    FramePipelineHandle pipeline;
    bool finished = false;
    int status = -1;
};

namespace {

// 8-bit RGB as B, G, R, 0 per pixel.
void bgr0From(const RgbImage& image, std::vector<std::uint8_t>& bytes) {
    const std::size_t pixels = image.rgb.size() / 3;
    bytes.resize(pixels * 4);
    for (std::size_t i = 0; i < pixels; ++i) {
        bytes[i * 4] = image.rgb[i * 3 + 2];
        bytes[i * 4 + 1] = image.rgb[i * 3 + 1];
        bytes[i * 4 + 2] = image.rgb[i * 3];
        bytes[i * 4 + 3] = 0;
    }
}

std::vector<std::string> encoderArguments(const VideoFormat& format,
                                          const std::string& pictureFile) {
    const std::string size =
        std::to_string(format.shape.width) + "x" + std::to_string(format.shape.height);
    const std::string rate =
        std::to_string(format.rate.frames) + "/" + std::to_string(format.rate.seconds);
    std::vector<std::string> args = {"ffmpeg", "-y", "-loglevel", "error", "-f", "rawvideo"};
    if (format.lossless) {
        // FFV1 version 3 with a CRC per slice, each frame on its own; the
        // slices let ffmpeg encode a frame on several threads.
        args.insert(args.end(),
                    {"-pixel_format", "bgr0", "-video_size", size, "-framerate", rate, "-i", "-",
                     "-c:v", "ffv1", "-level", "3", "-g", "1", "-slices", "24", "-slicecrc", "1"});
    } else {
        // Chosen by measuring the default run (docs/benchmarks.md): x264's superfast
        // preset with its lookahead and macroblock tree back on and
        // trellis quantisation, tuned for PSNR (no psychovisual
        // weighting), and no deblocking, which only blurs the frames' hard
        // pixel edges. At CRF 19.5 that keeps as much detail as the slow
        // preset tuned for animation at CRF 18, in a file of the same size,
        // in a fifth of the encoder's time.
        const std::vector<std::string> tags = {"-colorspace", "bt709", "-color_primaries", "bt709",
                                               "-color_trc",  "bt709", "-color_range",     "tv"};
        args.insert(args.end(),
                    {"-pixel_format", "yuv420p", "-video_size", size, "-framerate", rate});
        args.insert(args.end(), tags.begin(), tags.end());
        args.insert(args.end(),
                    {"-i", "-", "-c:v", "libx264", "-preset", "superfast", "-tune", "psnr",
                     "-x264-params", "mbtree=1:rc-lookahead=10:no-deblock=1:trellis=1", "-crf",
                     "19.5", "-chroma_sample_location", "center"});
        args.insert(args.end(), tags.begin(), tags.end());
    }
    args.push_back(pictureFile);
    return args;
}

}  // namespace

VideoEncoderHandle startVideoEncoder(int workers, const VideoFormat& format,
                                     const std::string& pictureFile) {
    VideoEncoderHandle encoder(new VideoEncoder);
    encoder->pictureFile = pictureFile;
    encoder->ffmpeg = spawnProgram(encoderArguments(format, pictureFile), true);
    if (encoder->ffmpeg.pid <= 0) return nullptr;
    FramePipelineWork work;
    const FrameShape shape = format.shape;
    if (format.lossless)
        work.make = [shape](const std::uint16_t* pixels, std::vector<std::uint8_t>& bytes) {
            bgr0From(shapedFrame(pixels, shape), bytes);
            return true;
        };
    else
        work.make = [shape](const std::uint16_t* pixels, std::vector<std::uint8_t>& bytes) {
            yuv420From(shapedFrame(pixels, shape), bytes);
            return true;
        };
    SpawnedProcess* ffmpeg = &encoder->ffmpeg;
    work.handOn = [ffmpeg](const FrameJob& job, const std::vector<std::uint8_t>& bytes,
                           std::string& error) {
        for (std::uint64_t i = 0; i < job.copies; ++i)
            if (!feedProgram(*ffmpeg, bytes.data(), bytes.size(), kEncoderStallMs)) {
                error = "ffmpeg stopped taking frames";
                return false;
            }
        return true;
    };
    encoder->pipeline = startFramePipeline(workers, std::move(work));
    return encoder;
}

bool queueVideoPicture(VideoEncoder& encoder, const std::uint16_t* pixels565,
                       std::uint64_t copies) {
    if (copies == 0) return !videoEncoderFailed(encoder);
    return queueFrame(*encoder.pipeline, FrameJob{encoder.pictureFile, copies}, pixels565);
}

bool videoEncoderFailed(const VideoEncoder& encoder) {
    return framePipelineFailed(*encoder.pipeline);
}

int finishVideoEncoder(VideoEncoder& encoder) {
    if (encoder.finished) return encoder.status;
    const bool fedAll = finishFramePipeline(*encoder.pipeline);
    encoder.status = finishProgram(encoder.ffmpeg, kEncoderFinishMs);
    encoder.finished = true;
    if (!fedAll && encoder.status == 0) encoder.status = -1;
    return encoder.status;
}

bool videoEncoderStalled(const VideoEncoder& encoder) {
    return encoder.ffmpeg.stalled;
}

void endVideoEncoder(VideoEncoder& encoder) {
    if (encoder.finished) return;
    // Killed first, so that a write the pipeline's thread is making fails.
    killProgram(encoder.ffmpeg);
    finishVideoEncoder(encoder);
}

void VideoEncoderEnd::operator()(VideoEncoder* encoder) const {
    finishVideoEncoder(*encoder);
    delete encoder;
}

std::vector<std::string> soundtrackCodec(bool lossless) {
    if (lossless) return {"-c:a", "flac"};
    return {"-c:a", "aac", "-b:a", "192k"};
}
