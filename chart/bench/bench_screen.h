#pragma once
// The work screen of the default person with its second chart at a fixed moment, opened on a
// machine started with the given options, and one step of it: what every benchmark of the
// work screen times or draws on.
#include <cstdint>

#include "chart/graphics_text.h"
#include "chart/side_panel.h"
#include "chart/work_screen.h"
#include "config/config.h"
#include "platform/host.h"

namespace chart::bench {

inline WorkScreenCharts OpenWorkScreen(const platform::MachineOptions& options) {
    platform::InitMachine(options);
    config::ConfigRecord& config = *config::ConfigPointer();
    config.Moment = config.Location;
    int16_t driver = 0, mode = 0;
    platform::DetectGraph(driver, mode);
    EnterGraphics(driver, mode, "");
    SetUpWorkScreenGraphics();
    WorkScreenCharts charts;
    charts.MomentShown = 2461396.875;  // 2026-12-22 09:00 UT
    RebuildWorkScreen();
    FullRedraw(charts, config.Subject, config.Moment);
    RedrawSecondChart(charts);
    return charts;
}

// The second moment one step on, its date line and its chart redrawn, as ↑ does.
inline void StepWorkScreen(WorkScreenCharts& charts) {
    charts.MomentShown += Step;
    ShowMomentLine(57, 24, StepIndex, charts.MomentShown);
    RedrawSecondChart(charts);
}

}  // namespace chart::bench
