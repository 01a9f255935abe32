-- A headless Ardour session (dummy backend) renders noise through the VST 2
-- library under test: once with the plug-in inactive, once with ratio 1
-- (normalised 0) and once with its default settings. Prints the three peak
-- levels on one line for the calling script to judge.
AudioEngine:set_backend("None (Dummy)", "", "")
AudioEngine:set_sample_rate(48000)
AudioEngine:set_buffer_size(512)
assert(AudioEngine:start(false) == 0, "the dummy backend did not start")
local s = create_session(os.getenv("RENDER_SESSION"), "render", 48000)
assert(s, "no session")
local tl = s:new_audio_track(2, 2, nil, 1, "Noise", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
local t = tl:front()
local noise = ARDOUR.LuaAPI.new_luaproc(s, "ACE Noise")
assert(not noise:isnil(), "no noise generator")
ARDOUR.LuaAPI.set_processor_param(noise, 0, -6)
t:add_processor_by_index(noise, 0, nil, true)
local plugin = ARDOUR.LuaAPI.new_plugin(s, os.getenv("RENDER_PLUGIN"), ARDOUR.PluginType.LXVST, "")
assert(not plugin:isnil(), "the plug-in was not found")
t:add_processor_by_index(plugin, 1, nil, true)
-- The peak of a little under a second of audio after the settings settled.
local function level()
  ARDOUR.LuaAPI.usleep(500000)
  t:peak_meter():reset_max()
  ARDOUR.LuaAPI.usleep(800000)
  return t:peak_meter():meter_level(0, ARDOUR.MeterType.MeterMaxPeak)
end
plugin:deactivate()
local dry = level()
plugin:activate()
local ratio = ARDOUR.LuaAPI.get_processor_param(plugin, 1, true)
ARDOUR.LuaAPI.set_processor_param(plugin, 1, 0.0)
local unity = level()
ARDOUR.LuaAPI.set_processor_param(plugin, 1, ratio)
local compressed = level()
print(string.format("levels: %.2f %.2f %.2f", dry, unity, compressed))
t = nil
tl = nil
noise = nil
plugin = nil
close_session()
