-- The login screen: checks the two boxes, logs in through the community
-- server, has the main web server confirm the login, then hands over to the
-- main UI. Texts are GBK (the UI's code page), written as byte escapes; the
-- comment beside each gives it in plain.

local T = {
  userName = "\211\195\187\167\195\251",  -- 用户名
  password = "\195\220\194\235",  -- 密码
  login = "\181\199 \194\188",  -- 登 录
  welcome = "\187\182\211\173\192\180\181\189Orvine\201\231\199\248",  -- 欢迎来到Orvine社区
  askName = "\199\235\202\228\200\235\211\195\187\167\195\251",  -- 请输入用户名
  askPassword = "\199\235\202\228\200\235\195\220\194\235",  -- 请输入密码
  loggingIn = "\213\253\212\218\181\199\194\188...",  -- 正在登录...
  autoLogin = "\213\253\212\218\215\212\182\175\181\199\194\188...",  -- 正在自动登录...
  connectError = "\206\222\183\168\193\172\189\211\183\254\206\241\198\247\163\172\199\235\201\212\186\243\212\217\202\212",  -- 无法连接服务器，请稍后再试
  disconnected = "\211\235\183\254\206\241\198\247\181\196\193\172\189\211\210\209\182\207\191\170",  -- 与服务器的连接已断开
  noSuchUser = "\211\195\187\167\195\251\178\187\180\230\212\218",  -- 用户名不存在
  wrongPassword = "\195\220\194\235\180\237\206\243",  -- 密码错误
  loginFailed = "\181\199\194\188\202\167\176\220\163\168\180\237\206\243\180\250\194\235 %d\163\169",  -- 登录失败（错误代码 %d）
  validating = "\181\199\194\188\179\201\185\166\163\172\213\253\212\218\209\233\214\164...",  -- 登录成功，正在验证...
  validateFailed = "\205\248\210\179\181\199\194\188\209\233\214\164\202\167\176\220\163\172\199\235\214\216\208\194\181\199\194\188",  -- 网页登录验证失败，请重新登录
  entering = "\213\253\212\218\189\248\200\235\201\231\199\248...",  -- 正在进入社区...
  nameTooLong = "\211\195\187\167\195\251\215\238\182\224 40 \184\246\215\214\189\218 (20 \184\246\186\186\215\214)",  -- 用户名最多 40 个字节 (20 个汉字)
  notSent = "\181\199\194\188\199\235\199\243\195\187\211\208\183\162\179\246, \199\235\214\216\202\212",  -- 登录请求没有发出, 请重试
}

-- The most bytes of a user name the login carries.
local kMaxNameBytes = 40

-- Failure codes of the login result and what the user is told.
local kFailureTexts = { [1] = T.noSuchUser, [2] = T.wrongPassword }

local kInfoColor, kErrorColor = 0xFFD27A, 0xFF8A80

-- "busy" from the login request until the server has answered it; "done"
-- once the main UI has taken over.
local state = "idle"

local function ShowStatus(text, isError)
  LoginStatus:SetFontColor("normal", isError and kErrorColor or kInfoColor)
  LoginStatus:SetText(text)
end

local function SetBusy(busy)
  state = busy and "busy" or "idle"
  LoginButton:SetEnable(not busy)
  LoginUser:SetEnable(not busy)
  LoginPassword:SetEnable(not busy)
end

local function Fail(text)
  SetBusy(false)
  ShowStatus(text, true)
end

-- The text cut to at most max bytes without splitting a double-byte
-- character (a lead byte is 0x81 or above).
local function CutText(text, max)
  local i = 1
  while i <= #text do
    local width = text:byte(i) >= 0x81 and 2 or 1
    if i + width - 1 > max then return text:sub(1, i - 1) end
    i = i + width
  end
  return text
end

-- The name box takes at most what the login can send: more, typed or
-- pasted, is cut off and the status line says why.
function Login_LimitName()
  local name = LoginUser:GetText() or ""
  if #name <= kMaxNameBytes then return end
  LoginUser:SetText(CutText(name, kMaxNameBytes))
  ShowStatus(T.nameTooLong, true)
end

function Login_Submit()
  if state ~= "idle" then return end
  local name, password = LoginUser:GetText(), LoginPassword:GetText()
  if name == nil or name == "" then
    ShowStatus(T.askName, true)
    LoginUser:SetFocus(true)
    return
  end
  if password == nil or password == "" then
    ShowStatus(T.askPassword, true)
    LoginPassword:SetFocus(true)
    return
  end
  if #name > kMaxNameBytes then
    ShowStatus(T.nameTooLong, true)
    LoginUser:SetFocus(true)
    return
  end
  SetBusy(true)
  ShowStatus(T.loggingIn)
  -- A refused request sends nothing and no answer will come.
  if not RV_Login_Go(0, name, password, 0) then Fail(T.notSent) end
end

-- The web login check answers {result=0} for a good login.
local function OnLoginValidated(param, answer)
  if state ~= "busy" then return end
  if type(answer) == "table" and answer.result == 0 then
    state = "done"
    ShowStatus(T.entering)
    RV_ValidateLoginOK({})
  else
    RV_Reset()
    Fail(T.validateFailed)
  end
end

AddEventHandler("OnConnectError", "Login", function()
  if state == "busy" then Fail(T.connectError) end
end)

AddEventHandler("OnDisconnect", "Login", function()
  if state == "busy" then Fail(T.disconnected) end
end)

AddEventHandler("OnLoginFailed", "Login", function(code)
  if state ~= "busy" then return end
  Fail(kFailureTexts[code] or string.format(T.loginFailed, tonumber(code) or 0))
  LoginPassword:SetText("")
  LoginPassword:SetFocus(true)
end)

AddEventHandler("OnLoginOK", "Login", function()
  if state ~= "busy" then return end
  ShowStatus(T.validating)
  RV_ValidateLogin(OnLoginValidated, 0)
end)

AddEventHandler("OnAllUILoaded", "Login", function()
  -- After login the login UI is gone with its globals.
  if LoginFrame then LoginFrame:SetVisible(false) end
end)

-- The window has no frame of the desktop's: it moves by its top, the logo
-- and the welcome line over the panel, where nothing takes a click.
SetHitTestCaptionRect(0, 0, 320, 136)

LoginWelcome:SetText(T.welcome)
LoginUserLabel:SetText(T.userName)
LoginPasswordLabel:SetText(T.password)
LoginButton:SetText(T.login)

if RV_IsAutoLogin() then
  SetBusy(true)
  ShowStatus(T.autoLogin)
  RV_StartAutoLogin()
else
  -- The keys go to the focused frame's focused box: the login frame takes
  -- the focus of the screen, the name box that of the frame.
  LoginFrame:SetFocus(true)
  LoginUser:SetFocus(true)
end
