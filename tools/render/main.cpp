// vexholt-render: loads a VST 2 or VST 3 plug-in as a host does, renders a
// test program or a WAV file through it and prints what it did to the levels.
#include "EditorMode.h"
#include "ProcessEnvironment.h"
#include "ProgressBar.h"
#include "RenderOnce.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void Usage() {
    std::puts(
        "usage: vexholt-render PLUGIN [options]\n"
        "  PLUGIN             a VST 3 bundle (X.vst3) or a VST 2 library (.so)\n"
        "  --in FILE.wav      render this file instead of the generated test program\n"
        "  --out FILE.wav     write the output (32-bit float WAV)\n"
        "  --readings FILE    write every parameter's value every third block (the first instance)\n"
        "  --signal KIND      program (default), drums or voice\n"
        "  --seconds S        length of the generated signal (default 8)\n"
        "  --gain DB          level shift of the generated signal (default 0)\n"
        "  --rate HZ          sample rate of the generated signal (default 48000)\n"
        "  --block N          block size (default 512)\n"
        "  --tempo BPM        tempo the transport reports (default 120)\n"
        "  --param I=V        set parameter I to normalised value V (repeatable)\n"
        "  --automate I       move parameter I before every block, 0..1..0 (repeatable)\n"
        "  --no-restore       skip the state round trip into a second instance\n"
        "  --state FILE       load this saved state into the plug-in before it starts\n"
        "  --save-state FILE  write the plug-in's state after the render\n"
        "  --list-params      print the plug-in's parameters (after any --param) and exit\n"
        "  --bench            time blocks of 32, 64, 128, 256, 512 and 2048 samples at 48 kHz\n"
        "  --bench-blocks L   the block sizes --bench times, as a comma-separated list\n"
        "  --repeats N        renders per block size in --bench (default 3)\n"
        "  --cpu-level N      run the plug-in's kernels as on a processor of level N (0-9) at most\n"
        "  --editor           open the plug-in's editor in a host window while audio runs (for --seconds, default 3)\n"
        "  --editor-cycles N  open and close the editor N times while audio runs\n"
        "  --editor-size WxH  the host resizes the editor to this once it is open\n"
        "  --screenshot F.png write a PNG of the editor's window (with --editor)");
}

bool ParseNumber(const char* text, double& value) {
    // Locale-independent: sign, digits and one '.'.
    const char* p = text;
    double sign = 1.0;
    if (*p == '-' || *p == '+') sign = (*p++ == '-') ? -1.0 : 1.0;
    double v = 0.0, scale = 1.0;
    bool dot = false, digits = false;
    for (; *p != 0; ++p) {
        if (*p == '.' && !dot) {
            dot = true;
        } else if (*p >= '0' && *p <= '9') {
            digits = true;
            if (dot)
                v += (*p - '0') * (scale /= 10.0);
            else
                v = v * 10.0 + (*p - '0');
        } else {
            return false;
        }
    }
    value = sign * v;
    return digits;
}

}  // namespace

int main(int argc, char** argv) {
    render::RenderOptions options;
    bool bench = false;
    bool listParams = false;
    bool editor = false;
    bool secondsGiven = false;
    render::EditorModeOptions editorOptions;
    int repeats = 3;
    std::vector<int32_t> benchBlocks = {32, 64, 128, 256, 512, 2048};
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "vexholt-render: %s needs a value\n", what);
                std::exit(2);
            }
            return argv[++i];
        };
        double number = 0.0;
        if (a == "--help" || a == "-h") {
            Usage();
            return 0;
        } else if (a == "--in") {
            options.inputPath = next("--in");
        } else if (a == "--out") {
            options.outputPath = next("--out");
        } else if (a == "--readings") {
            options.readingsPath = next("--readings");
        } else if (a == "--signal") {
            if (!render::ParseTestSignal(next("--signal"), options.signal)) {
                std::fprintf(stderr, "vexholt-render: --signal takes program, drums or voice\n");
                return 2;
            }
        } else if (a == "--seconds" || a == "--gain" || a == "--rate" || a == "--block" || a == "--repeats" ||
                   a == "--tempo") {
            if (!ParseNumber(next(a.c_str()), number)) {
                std::fprintf(stderr, "vexholt-render: %s takes a number\n", a.c_str());
                return 2;
            }
            if (a == "--seconds") {
                options.seconds = number;
                secondsGiven = true;
            } else if (a == "--gain")
                options.inputGainDb = number;
            else if (a == "--rate")
                options.sampleRate = number;
            else if (a == "--block")
                options.blockSize = static_cast<int>(number);
            else if (a == "--tempo")
                options.tempo = number;
            else
                repeats = static_cast<int>(number);
        } else if (a == "--param") {
            render::ParameterSetting p;
            if (!render::ParseParameterSetting(next("--param"), p)) {
                std::fprintf(stderr, "vexholt-render: --param takes INDEX=VALUE with VALUE from 0 to 1\n");
                return 2;
            }
            options.parameters.push_back(p);
        } else if (a == "--automate") {
            if (!ParseNumber(next("--automate"), number) || number < 0 || number != static_cast<int>(number)) {
                std::fprintf(stderr, "vexholt-render: --automate takes a parameter index\n");
                return 2;
            }
            options.automated.push_back(static_cast<int32_t>(number));
        } else if (a == "--state") {
            options.statePath = next("--state");
        } else if (a == "--save-state") {
            options.saveStatePath = next("--save-state");
        } else if (a == "--no-restore") {
            options.restoreIntoSecondInstance = false;
        } else if (a == "--list-params") {
            listParams = true;
        } else if (a == "--cpu-level") {
            // Passed on through the environment, which the plug-in's kernel
            // dispatch reads when it first picks a build (before any load).
            const char* level = next("--cpu-level");
            if (level[0] < '0' || level[0] > '9' || level[1] != 0) {
                std::fprintf(stderr, "vexholt-render: --cpu-level takes a level from 0 to 9\n");
                return 2;
            }
            render::SetProcessVariable("VEXHOLT_CPU_LEVEL", level);
        } else if (a == "--bench-blocks") {
            benchBlocks.clear();
            std::string list = next("--bench-blocks");
            for (std::size_t at = 0; at <= list.size();) {
                const std::size_t comma = std::min(list.find(',', at), list.size());
                if (!ParseNumber(list.substr(at, comma - at).c_str(), number) || number < 1 || number > 65536 ||
                    number != static_cast<int>(number)) {
                    std::fprintf(stderr, "vexholt-render: --bench-blocks takes block sizes like 32,64,512\n");
                    return 2;
                }
                benchBlocks.push_back(static_cast<int32_t>(number));
                at = comma + 1;
            }
        } else if (a == "--editor") {
            editor = true;
        } else if (a == "--editor-cycles") {
            if (!ParseNumber(next("--editor-cycles"), number) || number < 1 || number > 100000 ||
                number != static_cast<int>(number)) {
                std::fprintf(stderr, "vexholt-render: --editor-cycles takes a count\n");
                return 2;
            }
            editor = true;
            editorOptions.cycles = static_cast<int32_t>(number);
        } else if (a == "--editor-size") {
            const std::string size = next("--editor-size");
            const std::size_t x = size.find('x');
            double w = 0, h = 0;
            if (x == std::string::npos || !ParseNumber(size.substr(0, x).c_str(), w) ||
                !ParseNumber(size.substr(x + 1).c_str(), h) || w < 1 || h < 1 || w > 8192 || h > 8192) {
                std::fprintf(stderr, "vexholt-render: --editor-size takes WIDTHxHEIGHT\n");
                return 2;
            }
            editorOptions.width = static_cast<int32_t>(w);
            editorOptions.height = static_cast<int32_t>(h);
        } else if (a == "--screenshot") {
            editorOptions.screenshotPath = next("--screenshot");
        } else if (a == "--bench") {
            bench = true;
        } else if (!a.empty() && a[0] == '-') {
            std::fprintf(stderr, "vexholt-render: unknown option %s\n", a.c_str());
            Usage();
            return 2;
        } else if (options.pluginPath.empty()) {
            options.pluginPath = a;
        } else {
            std::fprintf(stderr, "vexholt-render: one plug-in at a time\n");
            return 2;
        }
    }
    if (options.pluginPath.empty()) {
        Usage();
        return 2;
    }

    if (editor) {
        editorOptions.pluginPath = options.pluginPath;
        editorOptions.seconds = secondsGiven ? options.seconds : 3.0;
        editorOptions.blockSize = options.blockSize;
        return render::RunEditorMode(editorOptions);
    }

    if (listParams) {
        std::vector<render::ParameterListing> list;
        std::string error;
        if (!render::ListParameters(options.pluginPath, options.parameters, list, error)) {
            std::fprintf(stderr, "vexholt-render: %s\n", error.c_str());
            return 1;
        }
        for (const render::ParameterListing& p : list)
            std::printf("  %3d  %-32s %.4f  %s\n", p.index, p.name.c_str(), p.value, p.display.c_str());
        return 0;
    }

    if (bench) {
        options.sampleRate = 48000.0;
        std::vector<render::BenchFigure> figures;
        std::string error;
        if (!render::BenchPlugin(options, benchBlocks, repeats, figures, error)) {
            std::fprintf(stderr, "vexholt-render: %s\n", error.c_str());
            return 1;
        }
        std::printf("%s at 48000 Hz\n", options.pluginPath.c_str());
        std::printf("  block   real-time factor   ns per stereo frame\n");
        for (const render::BenchFigure& f : figures)
            std::printf("  %5d   %16.1f   %19.1f\n", f.blockSize, f.realTimeFactor, f.nanosecondsPerFrame);
        return 0;
    }

    render::ProgressBar bar(stdout);
    if (render::OutputIsTerminal()) options.progress = [&bar](double f) { bar.Show(f); };
    const render::RenderResult result = render::RenderOnce(options);
    bar.Finish();
    if (!result.ok) {
        std::fprintf(stderr, "vexholt-render: %s\n", result.error.c_str());
        return 1;
    }
    std::fputs(render::FormatRenderSummary(result).c_str(), stdout);
    if (!options.outputPath.empty()) std::printf("wrote %s\n", options.outputPath.c_str());
    return 0;
}
