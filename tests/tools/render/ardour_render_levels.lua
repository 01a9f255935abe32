-- A headless Ardour session (dummy backend) renders noise at -6 dBFS through
-- one plug-in (RENDER_PLUGIN, of type RENDER_TYPE: LXVST or VST3): once with
-- the plug-in inactive, once with the setting RENDER_UNITY ("index=value",
-- normalised) that should give the input back, and once with its defaults.
-- Prints the three peak levels on one line for the calling script to judge.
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
local kind = os.getenv("RENDER_TYPE") == "VST3" and ARDOUR.PluginType.VST3 or ARDOUR.PluginType.LXVST
local plugin = ARDOUR.LuaAPI.new_plugin(s, os.getenv("RENDER_PLUGIN"), kind, "")
assert(not plugin:isnil(), "the plug-in was not found")
t:add_processor_by_index(plugin, 1, nil, true)
local index, value = string.match(os.getenv("RENDER_UNITY"), "^(%d+)=([%d.]+)$")
index = tonumber(index)
value = tonumber(value)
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
local default = ARDOUR.LuaAPI.get_processor_param(plugin, index, true)
ARDOUR.LuaAPI.set_processor_param(plugin, index, value)
local unity = level()
ARDOUR.LuaAPI.set_processor_param(plugin, index, default)
local compressed = level()
print(string.format("levels: %.2f %.2f %.2f", dry, unity, compressed))
t = nil
tl = nil
noise = nil
plugin = nil
close_session()
