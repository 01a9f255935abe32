-- Run by ardour_render_vst3.sh in Ardour's headless Lua session tool with the
-- dummy backend: a stereo track whose noise generator (-6 dBFS peak) feeds
-- the framework's test bundle with its gain parameter at VEXHOLT_GAIN; prints
-- the track's peak level after the signal has settled.
local gain = tonumber(os.getenv("VEXHOLT_GAIN") or "1")
AudioEngine:set_backend("None (Dummy)", "", "")
local s = create_session(os.getenv("VEXHOLT_SESSION"), "sess", 48000)
assert(s, "no session")
local tl = s:new_audio_track(2, 2, nil, 1, "T", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
local t = tl:front()
tl = nil
local noise = ARDOUR.LuaAPI.new_luaproc(s, "ACE Noise")
assert(not noise:isnil(), "no noise generator")
t:add_processor_by_index(noise, 0, nil, true)
local p = ARDOUR.LuaAPI.new_plugin(s, "VexholtTest", ARDOUR.PluginType.VST3, "")
assert(not p:isnil(), "no VexholtTest")
t:add_processor_by_index(p, 1, nil, true)
ARDOUR.LuaAPI.set_processor_param(noise, 0, -6)
ARDOUR.LuaAPI.set_processor_param(p, 0, gain)
ARDOUR.LuaAPI.usleep(800000)
local sum = 0
for i = 1, 10 do
  ARDOUR.LuaAPI.usleep(50000)
  sum = sum + t:peak_meter():meter_level(0, ARDOUR.MeterType.MeterPeak)
end
print(string.format("LEVEL %.2f", sum / 10))
print("PLUGIN", p:to_insert():plugin(0):name(), p:to_insert():plugin(0):get_info().type)
t = nil
noise = nil
p = nil
close_session()
